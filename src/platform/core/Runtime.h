#pragma once
#include "platform/core/DrawPoses.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Service.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/Time.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Behaviour;

struct RuntimeConfig {
    // Folders searched in order for scenes/, prefabs/ and resources.
    std::vector<std::string> assetDirs;
    uint64_t seed = 1;
    bool echoLog = true;
};

// One running game: its objects, time, services and frame loop. Several can
// live in one process (tests do that); nothing in here is global.
class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    DrawPoses& drawPoses() { return drawPoses_; }
    const DrawPoses& drawPoses() const { return drawPoses_; }
    // How far the time owed to the next fixed step has come, 0 to 1.
    float fixedStepFraction() const;

    // Services: the first request of a type creates it (from a Runtime&),
    // unless one was added before.
    template <class S> S& service() { return static_cast<S&>(service(typeid(S), &makeService<S>)); }
    template <class S> S* findService() const { return static_cast<S*>(services_.find(typeid(S))); }
    template <class S> S& addService(std::unique_ptr<S> s) {
        return static_cast<S&>(services_.add(typeid(S), std::move(s)));
    }
    Service& service(std::type_index type, ServiceFactory make);

    // --- objects ---
    SceneObject& createObject(const std::string& name, SceneObject* parent = nullptr);
    // First active object of the name; a path "A/B" starts at a top-level object.
    SceneObject* find(const std::string& nameOrPath) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // Any object of the name, active or not.
    SceneObject* findAny(const std::string& nameOrPath) const;
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // Destroyed at the end of this frame, or after a delay of game time.
    void destroy(SceneObject* object, float delay = 0.f);
    // Copies an object with its components and children; references inside
    // the copy point at the copied objects.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation);
    // Places a prefab from assets/prefabs; nullptr (and a logged error) when it fails.
    SceneObject* instantiatePrefab(const std::string& name, SceneObject* parent = nullptr);
    void keepAcrossLoads(SceneObject& object);

    // --- scenes ---
    // Takes effect at the end of the frame; the last request of a frame wins.
    // When there is no scene of that name and ifMissing names one, that one
    // is loaded instead, with a warning (a name made from saved data).
    void requestLoad(const std::string& sceneName, const std::string& ifMissing = {});
    const std::string& pendingLoad() const { return pendingLoad_; }
    // Loads at once (start-up, tests). On failure logs one error, keeps the
    // current scene and returns false.
    bool loadNow(const std::string& sceneName);
    // Loads a scene from JSON text; the label names it in errors.
    bool loadFromText(const std::string& label, const std::string& text, const std::string& sceneName = {});
    const std::string& sceneName() const { return sceneName_; }
    // The scene that was current before this one (empty at first), for a back key.
    const std::string& previousSceneName() const { return previousSceneName_; }
    const std::string& lastError() const { return lastError_; }
    // Called after every successful scene load, with the new scene's name.
    std::function<void(const std::string&)> onSceneLoaded;
    // Whether a requested scene's files are on hand; while this says no, the
    // load stays pending and the current scene runs on (a browser page that
    // still fetches them). Unset: always.
    std::function<bool(const std::string&)> sceneReady;

    // --- frame ---
    // One frame of the documented order, given the real time since the last.
    void frame(float realSeconds);
    void setFocus(bool hasFocus);
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void shutdown();

    // Messages from other threads or the native side, delivered to the named
    // object's operation at the start of the next frame.
    void postMessage(const std::string& objectName, const std::string& operation, const std::string& argument);

    // A file under one of the asset folders, or empty when none has it.
    std::string findAsset(const std::string& relativePath) const;
    const std::vector<std::string>& assetDirs() const { return config_.assetDirs; }

    // Calls f for every active and enabled behaviour in scene order.
    void forEachBehaviour(const std::function<void(Behaviour&)>& f);
    // Behaviour callbacks, guarded: an exception is logged once and the frame goes on.
    template <class F> void guarded(const char* what, Behaviour& b, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            callbackFailed(what, b, e);
        }
    }
    void callbackFailed(const char* what, Behaviour& b, const std::exception& e);

    // Used by SceneObject and the loader.
    void componentAttached(Component& c);
    uint64_t nextObjectId() { return ++lastId_; }
    // An object came or went, or changed its tag or whether it is active:
    // what findWithTag remembered is forgotten.
    void objectsChanged() { tagLookups_.clear(); }

private:
    struct Message {
        std::string object, operation, argument;
    };
    void deliverMessages();
    void runFixedSteps(float dt);
    void runStartsAndUpdates();
    void endFrame();
    void destroyNow(SceneObject& o);
    void collectGarbage();
    bool commitScene(std::vector<std::unique_ptr<SceneObject>> objects, const std::string& name);
    void adopt(std::vector<std::unique_ptr<SceneObject>>& objects);
    std::string readSceneFile(const std::string& name, std::string& path);
    std::string scenePath(const std::string& name) const;
    template <class F> void eachBehaviour(F&& f);
    template <class F> void eachIn(std::vector<Behaviour*>& list, F&& f);
    void registerBehaviour(Behaviour* b);

    RuntimeConfig config_;
    Time time_;
    Log log_;
    Random random_;
    Scheduler scheduler_{time_};
    DrawPoses drawPoses_;
    ServiceRegistry services_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // findWithTag's answers since the objects last changed: scripts ask for
    // the same few tags every frame, and the scene holds thousands of objects.
    mutable std::vector<std::pair<std::string, SceneObject*>> tagLookups_;
    // Every behaviour in scene order; those not started yet; and, for each
    // frame callback, the behaviours whose class overrides it (scene order).
    std::vector<Behaviour*> behaviours_, unstarted_;
    std::vector<Behaviour*> fixedUpdates_, updates_, lateUpdates_, screenDraws_;
    std::vector<SceneObject*> toDestroy_;
    bool garbage_ = false;
    std::string sceneName_, previousSceneName_, pendingLoad_, pendingFallback_, lastError_;
    float fixedAccumulator_ = 0.f;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    uint64_t lastId_ = 0;
    std::mutex messageMutex_;
    std::vector<Message> messages_;
};

} // namespace eng
