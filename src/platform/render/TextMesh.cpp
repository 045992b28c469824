/*
 * Makes the text's fields available by name and lists the text for drawing when it is enabled and
 * not empty.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/DrawList.h"
#include "platform/render/RenderFields.h"

namespace eng {

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("characterSize", &TextMesh::characterSize)
        .field("fontSize", &TextMesh::fontSize)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("sortingOrder", &TextMesh::sortingOrder)
        .field("enabled", &TextMesh::enabled);
}

void TextMesh::enlist(DrawList& list) {
    // Texts enter the same list as sprites, so sortingOrder ranks the two against each other.
    if (enabled && !text.empty()) list.addSprite(*this, sortingOrder);
}

ENG_REGISTER_COMPONENT(TextMesh, "TextMesh");

} // namespace eng
