/*
 * Reads materials, text anchors, text alignments and UI bindings from scene JSON, and registers
 * the placement fields that screen components share. Each codec checks the JSON's form, hands
 * nested values to the codec of their own type and reports bad input through the load context.
 * Object keys that are absent leave the target's present values alone.
 */
#pragma once
// Scene codecs of the rendering components' field types; included only by
// the .cpp files that describe those components.
#include "platform/core/TypeBuilder.h"
#include "platform/render/Material.h"
#include "platform/render/ScreenRect.h"
#include "platform/render/Text.h"
#include "platform/render/UiButton.h"

namespace eng {

template <> struct FieldCodec<Material> {
    static void load(Material& m, const json& j, LoadContext& ctx) {
        // A bare string is short for a material with that texture; colour, tiling and the flags
        // stay as they were.
        if (j.is_string()) {
            m.texture = j.get<std::string>();
            return;
        }
        if (!j.is_object()) ctx.fail(std::string("expected a material object, got ") + j.type_name());
        for (auto& [key, value] : j.items()) {
            if (key == "color") FieldCodec<glm::vec4>::load(m.color, value, ctx);
            else if (key == "texture") FieldCodec<std::string>::load(m.texture, value, ctx);
            else if (key == "transparent") FieldCodec<bool>::load(m.transparent, value, ctx);
            else if (key == "unlit") FieldCodec<bool>::load(m.unlit, value, ctx);
            else if (key == "tiling") FieldCodec<glm::vec2>::load(m.tiling, value, ctx);
            else ctx.fail("unknown material property '" + key + "'");
        }
    }
};

template <> struct FieldCodec<TextAnchor> {
    static void load(TextAnchor& a, const json& j, LoadContext& ctx) {
        // The range is tested before the cast, so 9 or -1 falls through to the failure below, as
        // neither is a string.
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 8) a = TextAnchor(j.get<int>());
        else if (!j.is_string() || !textAnchorFromName(j.get<std::string>(), a))
            ctx.fail("expected an anchor such as \"middleCenter\" or \"upperLeft\"");
    }
};

template <> struct FieldCodec<TextAlignment> {
    static void load(TextAlignment& a, const json& j, LoadContext& ctx) {
        // Numbers 0 to 2 are taken directly; a string goes through the name lookup instead.
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 2) a = TextAlignment(j.get<int>());
        else if (!j.is_string() || !textAlignmentFromName(j.get<std::string>(), a))
            ctx.fail("expected \"left\", \"center\" or \"right\"");
    }
};

template <> struct FieldCodec<UiBinding> {
    static void load(UiBinding& b, const json& j, LoadContext& ctx) {
        // Null resets the binding and returns early, so it is the one form that needs no
        // operation.
        if (j.is_null()) {
            b = {};
            return;
        }
        if (!j.is_object()) ctx.fail("expected {\"target\": path, \"operation\": name}");
        for (auto& [key, value] : j.items()) {
            if (key == "target") FieldCodec<std::string>::load(b.target, value, ctx);
            else if (key == "operation") FieldCodec<std::string>::load(b.operation, value, ctx);
            else if (key == "argument") FieldCodec<std::string>::load(b.argument, value, ctx);
            else ctx.fail("unknown binding property '" + key + "'");
        }
        // Tested after the loop because keys may come in any order. It looks at the binding, not
        // the JSON, so an operation set before this load also satisfies it.
        if (b.operation.empty()) ctx.fail("a binding needs an \"operation\"");
    }
};

// "anchor" and "rect" of screen-space components.
template <class T> void describePlacement(TypeBuilder<T>& t) {
    // T needs a placement member with anchor, rect and referenceHeight; each field writes straight
    // into it.
    t.fieldWith("anchor",
                [](T& c, const json& j, LoadContext& ctx) { FieldCodec<glm::vec2>::load(c.placement.anchor, j, ctx); });
    t.fieldWith("rect",
                [](T& c, const json& j, LoadContext& ctx) { FieldCodec<glm::vec4>::load(c.placement.rect, j, ctx); });
    t.fieldWith("referenceHeight", [](T& c, const json& j, LoadContext& ctx) {
        FieldCodec<float>::load(c.placement.referenceHeight, j, ctx);
    });
}

} // namespace eng
