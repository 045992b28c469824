#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Runtime;
class SceneObject;

// A scene or prefab file that cannot be used, with where and why.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the scene loader knows while it reads one field: where it is, for
// error messages, and how to resolve object paths once every object exists.
class LoadContext {
public:
    explicit LoadContext(Runtime& runtime) : runtime_(runtime) {}

    Runtime& runtime() const { return runtime_; }

    // Where the loader is; every error names these.
    std::string file;
    std::string objectPath;
    std::string field;

    [[noreturn]] void fail(const std::string& what) const;
    std::string where() const;

    // Paths are resolved against a scope: the root object of the prefab
    // being read, or the scene's top-level objects when the scope is empty.
    // A path starting with '/' is always resolved from the scene's top level.
    SceneObject* scope = nullptr;
    std::vector<SceneObject*>* sceneRoots = nullptr;

    // Resolves path later, once all objects exist, and hands the object
    // (or nullptr for an empty path) to assign; an unresolved path fails.
    void deferObject(const std::string& path, std::function<void(SceneObject*)> assign);
    // Runs every deferred resolution; throws SceneError on the first failure.
    void resolveDeferred();

    SceneObject* resolve(const std::string& path, SceneObject* scopeRoot) const;

private:
    struct Deferred {
        std::string file, objectPath, field, path;
        SceneObject* scope;
        std::function<void(SceneObject*)> assign;
    };
    Runtime& runtime_;
    std::vector<Deferred> deferred_;
};

} // namespace eng
