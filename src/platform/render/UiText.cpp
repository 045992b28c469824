/*
 * Describes a screen text's scene fields, registers the component under its scene name, and
 * enlists it by depth while enabled.
 */
#include "platform/render/UiText.h"

#include "platform/render/DrawList.h"
#include "platform/render/RenderFields.h"

namespace eng {

void UiText::describe(TypeBuilder<UiText>& t) {
    t.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("depth", &UiText::depth)
        .field("enabled", &UiText::enabled)
        .field("shrinkToFit", &UiText::shrinkToFit)
        .field("outline", &UiText::outline);
    // The fields held in placement, such as anchor and rect, are not in the chain above.
    describePlacement(t);
}

void UiText::enlist(DrawList& list) {
    if (enabled) list.addScreen(*this, depth);
}

ENG_REGISTER_COMPONENT(UiText, "UiText");

} // namespace eng
