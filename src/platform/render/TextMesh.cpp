#include "platform/render/TextMesh.h"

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

ENG_REGISTER_COMPONENT(TextMesh, "TextMesh");

} // namespace eng
