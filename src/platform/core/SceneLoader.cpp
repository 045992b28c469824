/*
 * Turns scene and prefab JSON into a flat, pre-ordered list of objects whose parent links form the
 * trees. Both entry points set up a context and an output list, recurse through the object and
 * prefab readers, and resolve deferred references last, when every object exists. The two readers
 * call each other, since a prefab may hold prefabs and an instance may add children. The shared
 * context carries the file, object path and field for error messages, plus the scope in which
 * references are looked up, so it must be updated before each step that can fail. A failure
 * abandons the whole load, and the objects built so far die with the list.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Layers.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <new>

namespace eng {

namespace {
// Depth starts at 0 and the check uses >, so 64 passes and 65 fails. This is what stops a prefab
// that places itself while the object count is still small.
constexpr int kMaxDepth = 64;
// Each instance copies its prefab's names and fields: a cap on the text that
// all instances of one load stand for bounds its memory too, where a few
// placements of a prefab with huge fields would pass the object cap.
constexpr size_t kMaxPrefabBytes = 64u << 20;

// Relies on fail() not returning: neither handler yields a value.
json parseText(const std::string& text, LoadContext& ctx) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) { // bad syntax, or a number too large to hold
        ctx.fail(std::string("not valid JSON: ") + e.what());
    } catch (const std::bad_alloc&) { // says nothing about the text
        ctx.fail("out of memory while reading it");
    }
}

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// An absent key leaves out as it was, so the caller passes in the current value as the default.
// The field name is set only around the load, so that a later error isn't blamed on this key.
void readVec3(const json& j, const char* key, glm::vec3& out, LoadContext& ctx) {
    if (!j.contains(key)) return;
    ctx.field = key;
    FieldCodec<glm::vec3>::load(out, j[key], ctx);
    ctx.field.clear();
}
} // namespace

std::string SceneLoader::readText(const std::string& path, const std::string& label) {
    std::string text, why;
    // Only a missing file has fixed wording here; for the other failures the reader's own reason
    // in why is passed on.
    switch (RegularFile::read(path, kMaxFileBytes, text, why)) {
    case RegularFile::Result::Read: return text;
    case RegularFile::Result::Missing: throw SceneError(label + ": no such file");
    case RegularFile::Result::Refused:
    case RegularFile::Result::Failed: break;
    }
    throw SceneError(label + ": " + why);
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::parseScene(const std::string& label, const std::string& text) {
    LoadContext ctx(runtime_);
    ctx.file = label;
    json doc = parseText(text, ctx);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("expected an object with an \"objects\" array");
    std::vector<std::unique_ptr<SceneObject>> out;
    std::vector<SceneObject*> roots;
    // The context holds a pointer to this list, which fills as top-level objects are finished. It
    // is complete by the time resolveDeferred() runs, so a reference may name an object that comes
    // later in the file.
    ctx.sceneRoots = &roots;
    Build b{&ctx, &out};
    for (const json& oj : doc["objects"]) {
        ctx.scope = nullptr;
        roots.push_back(readObject(oj, nullptr, b, "", 0));
    }
    ctx.resolveDeferred();
    return out;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::parsePrefab(const std::string& name) {
    LoadContext ctx(runtime_);
    ctx.file = "prefabs/" + name + ".json";
    std::vector<std::unique_ptr<SceneObject>> out;
    std::vector<SceneObject*> roots;
    ctx.sceneRoots = &roots;
    Build b{&ctx, &out};
    // A made-up instance with no overrides, so a prefab loaded by itself takes the same path, with
    // the same limits and checks, as one placed in a scene.
    json inst = {{"prefab", name}};
    roots.push_back(readPrefabInstance(inst, nullptr, b, "", 0));
    ctx.resolveDeferred();
    return out;
}

const SceneLoader::Prefab& SceneLoader::findPrefab(const std::string& name, LoadContext& ctx) {
    // Each name is read and parsed once per loader. Only names that passed the checks below get
    // into the cache, so a hit needs no check.
    for (auto& p : prefabCache_)
        if (p.name == name) return p;
    if (name.empty() || name.find("..") != std::string::npos || name.find('\\') != std::string::npos)
        ctx.fail("bad prefab name '" + name + "'");
    std::string path = runtime_.findAsset("prefabs/" + name + ".json");
    if (path.empty()) ctx.fail("no prefab named '" + name + "'");
    // Errors in the prefab's text are reported against the prefab file through a context of its
    // own, while a bad or unknown name is reported through ctx, against the file that asked for
    // it.
    LoadContext pctx(runtime_);
    pctx.file = "prefabs/" + name + ".json";
    const std::string text = readText(path, pctx.file);
    auto j = std::make_shared<json>(parseText(text, pctx));
    if (!j->is_object()) pctx.fail("a prefab file holds one object");
    prefabCache_.push_back({name, j, text.size()});
    // The reference lasts only until the next prefab is added, because push_back may move the
    // elements. The JSON behind the shared pointer stays where it is.
    return prefabCache_.back();
}

// Runs once for a plain object and again on a prefab root for the instance's overrides. Only keys
// that are present change anything, so whatever an override leaves out keeps the prefab's value.
void SceneLoader::readCommon(const json& j, SceneObject& o, LoadContext& ctx) {
    if (j.contains("name")) {
        ctx.field = "name";
        if (!j["name"].is_string()) ctx.fail("expected a text");
        o.setName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        ctx.field = "tag";
        if (!j["tag"].is_string()) ctx.fail("expected a text");
        o.setTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        ctx.field = "layer";
        const json& l = j["layer"];
        int layer = -1;
        // Clamped before narrowing to int: 4294967299 would otherwise wrap to layer 3, but here
        // becomes layers::Count and is rejected below. Negative numbers become -1 and fail the
        // same way.
        if (l.is_number_integer()) layer = int(std::clamp<int64_t>(l.get<int64_t>(), -1, layers::Count));
        else if (l.is_string()) layer = layerFromName(l.get<std::string>());
        if (layer < 0 || layer >= layers::Count) ctx.fail("expected a layer number 0 to 31 or a layer name");
        o.setLayer(layer);
    }
    if (j.contains("active")) {
        ctx.field = "active";
        bool a = true;
        FieldCodec<bool>::load(a, j["active"], ctx);
        o.setActive(a);
    }
    Transform& t = o.transform();
    glm::vec3 p = t.localPosition(), s = t.localScale();
    readVec3(j, "position", p, ctx);
    readVec3(j, "scale", s, ctx);
    t.setLocalPosition(p);
    t.setLocalScale(s);
    // Set only when given, as q has no meaningful value until the codec fills it.
    if (j.contains("rotation")) {
        ctx.field = "rotation";
        glm::quat q;
        FieldCodec<glm::quat>::load(q, j["rotation"], ctx);
        t.setLocalRotation(q);
    }
    ctx.field.clear();
}

// Fields load in the JSON object's key order, which is sorted rather than the order in the file,
// so no field's loading may depend on another's having run. skipType is for component lists, where
// "type" sits among the fields; under "set" the type is the outer key, and a "type" entry counts
// as an ordinary field.
void SceneLoader::applyFields(const json& fields, Component& c, LoadContext& ctx, bool skipType) {
    if (!fields.is_object()) ctx.fail("expected the component's fields as an object");
    const TypeInfo& type = c.type();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (skipType && it.key() == "type") continue;
        ctx.field = it.key();
        const FieldInfo* f = type.field(it.key());
        if (!f) ctx.fail("no field of that name on " + type.name);
        f->load(c, it.value(), ctx);
    }
    ctx.field.clear();
}

// Always adds components, never alters existing ones; changing a prefab's component goes through
// "set".
void SceneLoader::readComponents(const json& list, SceneObject& o, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.field = "components";
        ctx.fail("expected an array");
    }
    for (const json& cj : list) {
        ctx.field = "components";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.fail("each component needs a \"type\" text");
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(typeName);
        if (!info) ctx.fail("unknown component type '" + typeName + "'");
        Component* c = o.attach(info->create(), *info, false);
        applyFields(cj, *c, ctx, true);
    }
    ctx.field.clear();
}

SceneObject* SceneLoader::readObject(const json& j, SceneObject* parent, Build& b, const std::string& parentPath,
                                     int depth) {
    LoadContext& ctx = *b.ctx;
    ctx.objectPath = parentPath.empty() ? "(top level)" : parentPath;
    ctx.field.clear();
    if (depth > kMaxDepth) ctx.fail("objects nested too deeply");
    if (!j.is_object()) ctx.fail("expected an object description");
    if (j.contains("prefab")) return readPrefabInstance(j, parent, b, parentPath, depth);

    // A name of the wrong type falls back to "Object" only for now: readCommon() rejects it a few
    // steps later, with the path already set for the message.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
    if (b.out->size() >= kMaxObjects)
        ctx.fail("too many objects: one load builds at most " + std::to_string(kMaxObjects) +
                 " (prefabs that place each other over and over?)");
    auto owned = std::make_unique<SceneObject>(runtime_, name);
    SceneObject* o = owned.get();
    // Stored before its children are read, which gives the pre-order. The raw pointer stays good
    // as the list grows, since only the owning pointers move.
    b.out->push_back(std::move(owned));
    if (parent) o->transform().setParent(&parent->transform(), false);
    std::string path = joinPath(parentPath, name);
    ctx.objectPath = path;
    readCommon(j, *o, ctx);
    if (j.contains("components")) readComponents(j["components"], *o, ctx);
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            ctx.field = "children";
            ctx.fail("expected an array");
        }
        for (const json& cj : j["children"]) readObject(cj, o, b, path, depth + 1);
    }
    return o;
}

SceneObject* SceneLoader::readPrefabInstance(const json& j, SceneObject* parent, Build& b,
                                             const std::string& parentPath, int depth) {
    LoadContext& ctx = *b.ctx;
    ctx.field = "prefab";
    if (!j["prefab"].is_string()) ctx.fail("expected a prefab name");
    std::string prefab = j["prefab"].get<std::string>();
    if (depth > kMaxDepth) ctx.fail("prefabs nested too deeply (a prefab that places itself?)");
    const Prefab& placed = findPrefab(prefab, ctx);
    // Bound to the JSON itself because nested prefabs read below can grow the cache and leave
    // placed dangling. Don't use placed after the first readObject() call.
    const json& pj = *placed.json;
    // Counted for each placement, nested ones included, though the file is parsed once: a 10 MiB
    // prefab fits six times, and the seventh brings the sum to 70 MiB and fails.
    b.prefabBytes += placed.bytes;
    if (b.prefabBytes > kMaxPrefabBytes)
        ctx.fail("too much prefab: one load places at most " + std::to_string(kMaxPrefabBytes >> 20) +
                 " MiB of prefab text (a large prefab placed over and over?)");

    // The prefab's own contents resolve their paths inside the prefab.
    SceneObject* outerScope = ctx.scope;
    std::string outerFile = ctx.file;
    ctx.file = "prefabs/" + prefab + ".json";
    // Build the root first so that the prefab's inner paths have a scope.
    std::string rootName = pj.contains("name") && pj["name"].is_string() ? pj["name"].get<std::string>() : prefab;
    // Components and children are held back because their references need the root as scope, and
    // the root doesn't exist yet. Other keys are copied, so a prefab whose root is itself a prefab
    // instance passes through readObject() to the inner prefab first.
    json rootless = json::object();
    for (auto it = pj.begin(); it != pj.end(); ++it)
        if (it.key() != "children" && it.key() != "components") rootless[it.key()] = it.value();
    SceneObject* root = readObject(rootless, parent, b, parentPath, depth + 1);
    // From here to the restore below, references are relative to this root. A nested instance sets
    // its own scope and puts this one back when done.
    ctx.scope = root;
    std::string innerPath = joinPath(parentPath, rootName);
    ctx.objectPath = innerPath;
    if (pj.contains("components")) readComponents(pj["components"], *root, ctx);
    if (pj.contains("children")) {
        if (!pj["children"].is_array()) {
            ctx.field = "children";
            ctx.fail("expected an array");
        }
        for (const json& cj : pj["children"]) readObject(cj, root, b, innerPath, depth + 1);
    }

    // The instance's overrides belong to the file that placed it.
    ctx.file = outerFile;
    // Overrides are written from the placer's point of view, so their references resolve in the
    // enclosing prefab, or at the scene's top level when there is none.
    ctx.scope = outerScope;
    std::string path =
        joinPath(parentPath, j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : rootName);
    ctx.objectPath = path;
    readCommon(j, *root, ctx);
    if (j.contains("components")) readComponents(j["components"], *root, ctx);
    // Comes after the instance's components, so "set" can also reach those, but before its extra
    // children, so paths match only what the prefab itself holds.
    if (j.contains("set")) {
        ctx.field = "set";
        const json& set = j["set"];
        if (!set.is_object()) ctx.fail("expected an object of paths");
        for (auto it = set.begin(); it != set.end(); ++it) {
            // An empty key means the root; otherwise the path starts below it. "Cab/Door" looks
            // for Cab under the root, without the root's own name.
            Transform* t = it.key().empty() ? &root->transform() : root->transform().find(it.key());
            ctx.objectPath = joinPath(path, it.key());
            ctx.field = "set";
            if (!t) ctx.fail("no object at path '" + it.key() + "' in prefab '" + prefab + "'");
            if (!it.value().is_object()) ctx.fail("expected an object of component types");
            for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
                // "active" switches a part of the prefab on or off; every other key names a component.
                if (ct.key() == "active") {
                    ctx.field = "set.active";
                    bool active = true;
                    FieldCodec<bool>::load(active, ct.value(), ctx);
                    t->object().setActive(active);
                    continue;
                }
                Component* c = t->object().getComponent(ct.key());
                if (!c) ctx.fail("no component '" + ct.key() + "' to set");
                applyFields(ct.value(), *c, ctx, false);
            }
        }
        ctx.objectPath = path;
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            ctx.field = "children";
            ctx.fail("expected an array");
        }
        // Read with the outer scope and file in force, unlike the prefab's own children above,
        // although both hang under the same root.
        for (const json& cj : j["children"]) readObject(cj, root, b, path, depth + 1);
    }
    return root;
}

} // namespace eng
