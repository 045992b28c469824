/*
 * Finds objects by path and reports errors with the place in the file. References met during
 * loading are queued by deferObject, and resolveDeferred looks them up once the objects they name
 * exist.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/SceneObject.h"

namespace eng {

std::string LoadContext::where() const {
    std::string s = file.empty() ? "<scene>" : file;
    if (!objectPath.empty()) s += ": object '" + objectPath + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s;
}

void LoadContext::fail(const std::string& what) const {
    throw SceneError(where() + ": " + what);
}

void LoadContext::deferObject(const std::string& path, std::function<void(SceneObject*)> assign) {
    // The position and scope are copied because the loader will have moved on to other fields by
    // the time the path is resolved.
    deferred_.push_back({file, objectPath, field, path, scope, std::move(assign)});
}

SceneObject* LoadContext::resolve(const std::string& pathIn, SceneObject* scopeRoot) const {
    std::string path = pathIn;
    if (!path.empty() && path[0] == '/') {
        scopeRoot = nullptr;
        path.erase(0, 1);
    }
    if (scopeRoot) {
        if (path.empty() || path == ".") return scopeRoot;
        Transform* t = scopeRoot->transform().find(path);
        return t ? &t->object() : nullptr;
    }
    if (!sceneRoots) return nullptr;
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    // Several roots may share a name, so one that lacks the rest of the path is passed over: "A/B"
    // finds B under the second A if the first has none.
    for (SceneObject* root : *sceneRoots) {
        if (root->name() != first) continue;
        if (rest.empty()) return root;
        if (Transform* t = root->transform().find(rest)) return &t->object();
    }
    return nullptr;
}

void LoadContext::resolveDeferred() {
    // Restoring the saved position makes fail() name the field that asked. An assign callback must
    // not call deferObject, which would grow the vector under this loop.
    for (auto& d : deferred_) {
        file = d.file;
        objectPath = d.objectPath;
        field = d.field;
        SceneObject* target = nullptr;
        if (!d.path.empty()) {
            target = resolve(d.path, d.scope);
            if (!target) fail("no object at path '" + d.path + "'");
        }
        d.assign(target);
    }
    deferred_.clear();
}

} // namespace eng
