/*
 * Owns the scene objects and services and drives them frame by frame. Objects come in through
 * createObject() or adopt(), and their behaviours are sorted into one list for each kind of
 * callback, which frame() walks in a fixed order. Removal has stages: destroy() queues an object,
 * destroyNow() runs its last callbacks and marks it, and collectGarbage() clears the lists and
 * frees it. Scenes are parsed completely before commitScene() removes the running one, so a file
 * that cannot be read or parsed leaves the game as it was.
 */
#include "platform/core/Runtime.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <unordered_map>
#include <utility>

namespace eng {

// The seed is read from config_, since the parameter has been moved from by then.
Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), random_(config_.seed) {
    if (config_.assetDirs.empty()) config_.assetDirs = {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
    log_.setEcho(config_.echoLog);
}

Runtime::~Runtime() {
    // Services shut down while the objects still exist; the services themselves are released last.
    shutdown();
    scheduler_.clear();
    // Components go before services, so that they can still unregister.
    for (auto& o : objects_) {
        o->markDestroyed();
        for (auto& c : o->components()) c->onDestroy();
    }
    objects_.clear();
    objectsChanged();
    // These lists hold bare pointers into the objects just freed.
    for (auto* list : {&behaviours_, &unstarted_, &fixedUpdates_, &updates_, &lateUpdates_, &screenDraws_})
        list->clear();
    services_.clear();
}

void Runtime::shutdown() {
    if (shutDown_) return;
    // Set before the calls, so that the destructor does not repeat an earlier shutdown() and a
    // service calling it again returns at once.
    shutDown_ = true;
    services_.each([&](Service& s) { s.shutdown(*this); });
}

Service& Runtime::service(std::type_index type, ServiceFactory make) {
    if (Service* s = services_.find(type)) return *s;
    // The factory runs before the service is added, so another service that it asks for is added
    // first.
    return services_.add(type, make(*this));
}

// ---------------------------------------------------------------- objects

SceneObject& Runtime::createObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    objectsChanged();
    SceneObject& o = *objects_.back();
    // Marked as adopted from the start, so behaviours attached later are registered by
    // componentAttached() right away.
    o.setAdopted();
    if (parent) o.transform().setParent(&parent->transform(), false);
    return o;
}

void Runtime::componentAttached(Component& c) {
    if (!c.isBehaviour()) return;
    // Objects being built by the loader are not registered yet; adopt() adds them.
    if (c.object().adopted()) registerBehaviour(static_cast<Behaviour*>(&c));
}

// A behaviour with the Update and LateUpdate bits ends up in four lists: the two general ones and
// one for each bit. A new list must also be cleared in collectGarbage() and in the destructor, or
// it would keep pointers to freed behaviours.
void Runtime::registerBehaviour(Behaviour* b) {
    behaviours_.push_back(b);
    unstarted_.push_back(b);
    unsigned mask = b->type().callbacks;
    if (mask & callbacks::FixedUpdate) fixedUpdates_.push_back(b);
    if (mask & callbacks::Update) updates_.push_back(b);
    if (mask & callbacks::LateUpdate) lateUpdates_.push_back(b);
    if (mask & callbacks::ScreenDraw) screenDraws_.push_back(b);
}

namespace {
// A plain name matches an object at any depth, the first in objects_ order. A path such as
// "truck/wheel" begins at a top-level object named "truck" and looks for "wheel" below it; if that
// fails, the next "truck" is tried.
SceneObject* findByPath(const std::vector<std::unique_ptr<SceneObject>>& objects, const std::string& path,
                        bool activeOnly) {
    size_t slash = path.find('/');
    if (slash == std::string::npos) {
        for (auto& o : objects)
            if (!o->destroyed() && (!activeOnly || o->activeInHierarchy()) && o->name() == path) return o.get();
        return nullptr;
    }
    std::string first = path.substr(0, slash), rest = path.substr(slash + 1);
    for (auto& o : objects) {
        if (o->destroyed() || o->transform().parent() || o->name() != first) continue;
        Transform* t = o->transform().find(rest);
        // The active test is made on the object found, so an inactive one does not end the search.
        if (t && (!activeOnly || t->object().activeInHierarchy())) return &t->object();
    }
    return nullptr;
}
} // namespace

SceneObject* Runtime::find(const std::string& nameOrPath) const {
    return findByPath(objects_, nameOrPath, true);
}
// Unlike find(), this also returns inactive objects.
SceneObject* Runtime::findAny(const std::string& nameOrPath) const {
    return findByPath(objects_, nameOrPath, false);
}

SceneObject* Runtime::findWithTag(const std::string& tag) const {
    for (const auto& [known, object] : tagLookups_)
        if (known == tag) return object;
    SceneObject* found = nullptr;
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) {
            found = o.get();
            break;
        }
    // A miss is remembered too, as nullptr, so asking again for an absent tag does not walk the
    // objects.
    tagLookups_.emplace_back(tag, found);
    return found;
}

std::vector<SceneObject*> Runtime::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Runtime::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

void Runtime::destroy(SceneObject* object, float delay) {
    if (!object || object->destroyed()) return;
    if (delay > 0.f) {
        // The object may be destroyed by other means before the delay is over; the reference then
        // reads as empty and the call does nothing.
        ObjectRef ref(object);
        scheduler_.delayedCall(nullptr, "destroy", delay, [this, ref] {
            if (ref) destroy(ref.get());
        });
        return;
    }
    // Queued until endFrame(), so the object outlives the callbacks of this frame. If it is queued
    // twice, destroyNow() passes over the second entry.
    toDestroy_.push_back(object);
}

// Runs the last callbacks and marks the object, but frees nothing: pointers to it stay usable
// until collectGarbage().
void Runtime::destroyNow(SceneObject& o) {
    if (o.destroyed()) return;
    // Children first go with their parent.
    auto children = o.transform().children();
    // children is a copy of the list, so a callback that changes the hierarchy does not disturb
    // this loop.
    for (Transform* c : children) destroyNow(c->object());
    for (auto& c : o.components()) {
        if (c->isBehaviour()) scheduler_.forget(static_cast<Behaviour*>(c.get()));
        if (o.activeInHierarchy()) c->onDisable();
    }
    // A second pass, so that the onDisable calls of the whole object are over before its first
    // onDestroy.
    for (auto& c : o.components()) c->onDestroy();
    // Services are told before the object is marked, while its components still exist.
    services_.each([&](Service& s) { s.objectDestroyed(*this, o); });
    o.markDestroyed();
    garbage_ = true;
}

void Runtime::collectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    // The test reads each behaviour's object, so the lists must be cleaned before anything is
    // freed.
    for (auto* list : {&behaviours_, &unstarted_, &fixedUpdates_, &updates_, &lateUpdates_, &screenDraws_})
        std::erase_if(*list, [](Behaviour* b) { return b->object().destroyed(); });
    // Detach destroyed objects from living parents before freeing them.
    for (auto& o : objects_)
        if (o->destroyed() && o->transform().parent() && !o->transform().parent()->object().destroyed())
            o->transform().setParent(nullptr, false);
    std::vector<std::unique_ptr<SceneObject>> dead;
    // Keeps the order on both sides: living A, dead b, living C, dead d become A, C and b, d.
    // Searches by name depend on the first, the freeing order below on the second.
    auto it = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->destroyed(); });
    std::move(it, objects_.end(), std::back_inserter(dead));
    // The tail holds only emptied pointers after the move.
    objects_.erase(it, objects_.end());
    objectsChanged();
    // Free children before parents so that no transform points at a freed one.
    for (auto d = dead.rbegin(); d != dead.rend(); ++d) d->reset();
}

// Marks the whole tree from its root, whichever object was given. commitScene() looks at the flag
// of roots, and a root that goes takes its children along.
void Runtime::keepAcrossLoads(SceneObject& object) {
    Transform* root = object.transform().root();
    std::function<void(Transform&)> mark = [&](Transform& t) {
        t.object().setKeepAcrossLoads(true);
        for (Transform* c : t.children()) mark(*c);
    };
    mark(*root);
}

// Works in three passes: take ownership, register behaviours, wake components. A component that
// looks for another object of the batch while waking therefore finds it, whatever their order. The
// caller's vector is left with empty pointers.
void Runtime::adopt(std::vector<std::unique_ptr<SceneObject>>& objects) {
    std::vector<SceneObject*> added;
    for (auto& o : objects) {
        added.push_back(o.get());
        o->setAdopted();
        objects_.push_back(std::move(o));
    }
    objectsChanged();
    for (SceneObject* o : added)
        for (auto& c : o->components())
            if (c->isBehaviour()) registerBehaviour(static_cast<Behaviour*>(c.get()));
    // Goes through added rather than objects_, which may grow when a waking component creates
    // objects.
    for (SceneObject* o : added) o->wakeComponents();
}

// Copies the tree parent first and notes in map which copy belongs to which original. References
// are redirected once the whole tree exists, and only then does adopt() wake the copies.
SceneObject* Runtime::instantiate(const SceneObject& original, SceneObject* parent) {
    std::vector<std::unique_ptr<SceneObject>> made;
    std::unordered_map<const SceneObject*, SceneObject*> map;
    std::function<SceneObject*(const SceneObject&, SceneObject*)> copy = [&](const SceneObject& src,
                                                                             SceneObject* p) -> SceneObject* {
        auto o = std::make_unique<SceneObject>(*this, src.name());
        SceneObject* raw = o.get();
        made.push_back(std::move(o));
        map[&src] = raw;
        raw->setTag(src.tag());
        raw->setLayer(src.layer());
        if (p) raw->transform().setParent(&p->transform(), false);
        const Transform& st = src.transform();
        raw->transform().setLocalPosition(st.localPosition());
        raw->transform().setLocalRotation(st.localRotation());
        raw->transform().setLocalScale(st.localScale());
        raw->setActive(src.activeSelf());
        for (auto& c : src.components()) {
            const TypeInfo& type = c->type();
            // A component that cannot be cloned is left out with an error; the rest of the copy
            // goes on.
            if (!type.clone) {
                log_.error("cannot copy a component of type " + type.name + " on '" + src.name() + "'");
                continue;
            }
            raw->attach(type.clone(*c), type, false);
        }
        for (Transform* ct : st.children()) copy(ct->object(), raw);
        return raw;
    };
    SceneObject* root = copy(original, parent);
    root->setName(original.name() + "(Clone)");
    if (!parent && original.transform().parent()) {
        // A copy of a child keeps its world pose at the top level.
        root->transform().setPosition(original.transform().position());
        // Position and rotation are taken from the world, while the scale stays the local one
        // copied above.
        root->transform().setRotation(original.transform().rotation());
    }
    // A reference into the copied tree moves to the copy; one to an object outside stays. A copied
    // wheel that refers to its truck gets the new truck, but still refers to the same camera
    // elsewhere in the scene.
    RefMapper mapper = [&](SceneObject* o) -> SceneObject* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (auto& o : made)
        for (auto& c : o->components()) {
            for (auto& f : c->type().fields)
                if (f.remap) f.remap(*c, mapper);
            // Runs after this component's own references have been redirected and before it is
            // woken.
            c->afterCopy();
        }
    adopt(made);
    return root;
}

SceneObject* Runtime::instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation) {
    SceneObject* o = instantiate(original, nullptr);
    // The copy's components have already been woken by adopt(), so they see the original's pose
    // while waking and this one afterwards.
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    return o;
}

SceneObject* Runtime::instantiatePrefab(const std::string& name, SceneObject* parent) {
    try {
        SceneLoader loader(*this);
        auto objects = loader.parsePrefab(name);
        if (objects.empty()) return nullptr;
        // Taken before adopt() empties the vector; the object itself does not move.
        SceneObject* root = objects.front().get();
        if (parent) root->transform().setParent(&parent->transform(), false);
        adopt(objects);
        return root;
    } catch (const std::exception& e) {
        log_.error(e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- scenes

void Runtime::requestLoad(const std::string& sceneName, const std::string& ifMissing) {
    // Only notes the request, so that a behaviour can ask for a scene without its own object
    // vanishing under it. endFrame() does the loading.
    pendingLoad_ = sceneName;
    pendingFallback_ = ifMissing;
}

std::string Runtime::scenePath(const std::string& name) const {
    // The name must be a bare file name. "a/b" gives an empty path, the same answer as for a scene
    // that does not exist.
    bool safe = !name.empty() && name.find("..") == std::string::npos && name.find('/') == std::string::npos &&
                name.find('\\') == std::string::npos;
    return safe ? findAsset("scenes/" + name + ".json") : std::string();
}

std::string Runtime::readSceneFile(const std::string& name, std::string& path) {
    path = scenePath(name);
    if (path.empty()) throw SceneError("scenes/" + name + ".json: no scene named '" + name + "'");
    return SceneLoader::readText(path, "scenes/" + name + ".json");
}

bool Runtime::loadNow(const std::string& sceneName) {
    std::string path;
    try {
        std::string text = readSceneFile(sceneName, path);
        return loadFromText("scenes/" + sceneName + ".json", text, sceneName);
    } catch (const std::exception& e) { // a SceneError, or running out of memory while reading
        // The text of a bad_alloc does not name the file, so a message that does is put in its
        // place.
        lastError_ =
            dynamic_cast<const std::bad_alloc*>(&e) ? "scenes/" + sceneName + ".json: out of memory" : e.what();
        log_.error(std::string("scene '") + sceneName + "' not loaded: " + lastError_);
        return false;
    }
}

bool Runtime::loadFromText(const std::string& label, const std::string& text, const std::string& name) {
    // Declared outside the try block, because the objects are handed on to commitScene() after it.
    std::vector<std::unique_ptr<SceneObject>> objects;
    try {
        SceneLoader loader(*this);
        objects = loader.parseScene(label, text);
    } catch (const std::exception& e) { // a SceneError, or anything a field's reader throws
        lastError_ = dynamic_cast<const std::bad_alloc*>(&e) ? label + ": out of memory" : e.what();
        log_.error(std::string("scene '") + (name.empty() ? label : name) + "' not loaded: " + lastError_);
        return false;
    }
    return commitScene(std::move(objects), name.empty() ? label : name);
}

bool Runtime::commitScene(std::vector<std::unique_ptr<SceneObject>> objects, const std::string& name) {
    // Services hear of the change while the old objects are still there.
    services_.each([&](Service& s) { s.sceneUnloading(*this); });
    // Only roots are visited, as destroyNow() reaches the children itself. It marks without
    // removing, so objects_ can be walked meanwhile.
    for (auto& o : objects_)
        if (!o->keptAcrossLoads() && !o->transform().parent()) destroyNow(*o);
    collectGarbage();
    drawPoses_.clear();
    // Time left over from the old scene must not count towards the first fixed step of the new
    // one.
    fixedAccumulator_ = 0.f;
    previousSceneName_ = std::exchange(sceneName_, name);
    adopt(objects);
    log_.info("scene loaded: " + name);
    if (onSceneLoaded) onSceneLoaded(name);
    return true;
}

std::string Runtime::findAsset(const std::string& relativePath) const {
    namespace fs = std::filesystem;
    // The first folder that has the file wins, so the order of assetDirs decides between files of
    // the same name. A folder that cannot be examined counts as not having it.
    for (const auto& dir : config_.assetDirs) {
        fs::path p = fs::path(dir) / relativePath;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// ---------------------------------------------------------------- frame

void Runtime::callbackFailed(const char* what, Behaviour& b, const std::exception& e) {
    log_.error(std::string(what) + " of " + b.type().name + " on '" + b.object().name() + "' failed: " + e.what());
}

template <class F> void Runtime::eachIn(std::vector<Behaviour*>& list, F&& f) {
    // Index loop: behaviours added meanwhile join from the next frame on.
    size_t n = list.size();
    // n leaves out behaviours added during the walk; the second bound guards against a callback
    // that shortens the list.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        // The pointer is copied out first, since a callback that adds behaviours may move the
        // list's storage.
        Behaviour* b = list[i];
        if (!b->object().destroyed() && b->isActiveAndEnabled()) f(*b);
    }
}

template <class F> void Runtime::eachBehaviour(F&& f) {
    eachIn(behaviours_, f);
}

void Runtime::forEachBehaviour(const std::function<void(Behaviour&)>& f) {
    eachBehaviour(f);
}

void Runtime::postMessage(const std::string& object, const std::string& operation, const std::string& argument) {
    std::lock_guard lock(messageMutex_);
    messages_.push_back({object, operation, argument});
}

void Runtime::deliverMessages() {
    std::vector<Message> batch;
    {
        std::lock_guard lock(messageMutex_);
        // Takes the whole queue and releases the lock before delivering. A handler can then post a
        // message without blocking on itself; that one arrives in the next frame.
        batch.swap(messages_);
    }
    for (auto& m : batch) {
        // find() skips inactive objects, so a message to one of them is dropped as well.
        SceneObject* o = find(m.object);
        if (!o) {
            log_.warning("message '" + m.operation + "' for missing object '" + m.object + "' dropped");
            continue;
        }
        // One handler that throws does not keep the remaining messages from being delivered.
        try {
            if (!o->sendMessage(m.operation, m.argument))
                log_.warning("object '" + m.object + "' has no operation '" + m.operation + "'");
        } catch (const std::exception& e) {
            log_.error("message '" + m.operation + "' to '" + m.object + "' failed: " + e.what());
        }
    }
}

float Runtime::fixedStepFraction() const {
    const float step = time_.fixedDeltaTime;
    // With 0.005 s left over and a step of 0.02 s this is 0.25: a quarter of the way to the next
    // step.
    return step > 0.f ? std::clamp(fixedAccumulator_ / step, 0.f, 1.f) : 0.f;
}

void Runtime::runFixedSteps(float dt) {
    fixedAccumulator_ += dt;
    // Read once, so a callback that changes fixedDeltaTime affects the steps from the next frame
    // on.
    const float step = time_.fixedDeltaTime;
    float frameDelta = time_.deltaTime;
    // With 0.01 s left over and 0.035 s added, 0.045 s pays for two steps of 0.02 s and leaves
    // 0.005 s. The small tolerance lets a sum that rounding left just short of a step still count
    // as one.
    while (fixedAccumulator_ >= step - 1e-6f) {
        fixedAccumulator_ -= step;
        // Callbacks read the step as deltaTime during the fixed steps; the frame's own value is
        // put back after the loop.
        time_.deltaTime = step;
        time_.fixedTime += step;
        eachIn(fixedUpdates_, [&](Behaviour& b) {
            // Starts come later in the frame, so a new behaviour gets its first fixedUpdate in the
            // frame after its start at the earliest.
            if (b.started()) guarded("fixedUpdate", b, [&] { b.fixedUpdate(); });
        });
        services_.each([&](Service& s) { s.fixedStep(*this, step); });
    }
    // The tolerance can leave a remainder slightly below zero.
    if (fixedAccumulator_ < 0.f) fixedAccumulator_ = 0.f;
    time_.deltaTime = frameDelta;
}

void Runtime::runStartsAndUpdates() {
    if (!unstarted_.empty()) {
        eachIn(unstarted_, [&](Behaviour& b) {
            if (!b.started_) {
                // Set before the call, so start() is tried once even if it fails.
                b.started_ = true;
                guarded("start", b, [&] { b.start(); });
            }
        });
        // Inactive or disabled ones wait for a later frame.
        std::erase_if(unstarted_, [](Behaviour* b) { return b->started_; });
    }
    eachIn(updates_, [&](Behaviour& b) {
        // A behaviour added by one of the starts above may already be in this list, but waits here
        // until its own start has run.
        if (b.started_) guarded("update", b, [&] { b.update(); });
    });
}

void Runtime::endFrame() {
    for (SceneObject* o : toDestroy_) destroyNow(*o);
    // Emptied before collectGarbage() frees the objects that these pointers refer to.
    toDestroy_.clear();
    collectGarbage();
    // Without a sceneReady hook the load happens now; while the hook answers false, the request
    // waits for a later frame.
    if (!pendingLoad_.empty() && (!sceneReady || sceneReady(pendingLoad_))) {
        // Both names are taken out before loading, so a request made while the new scene wakes is
        // kept for a later frame.
        std::string name = std::exchange(pendingLoad_, {});
        std::string fallback = std::exchange(pendingFallback_, {});
        // The fallback stands in for a scene that has no file, not for one that fails to load.
        if (!fallback.empty() && scenePath(name).empty()) {
            log_.warning("no scene '" + name + "': loading '" + fallback + "' instead");
            name = fallback;
        }
        loadNow(name);
    }
    services_.each([&](Service& s) { s.endFrame(*this); });
}

// The frame order, which the game relies on:
//  1. input is sampled; messages from the native side are delivered;
//  1b. controls: the game's controllers turn this frame's input into their
//     vehicles' input, so that the fixed steps of the same frame use it;
//  2. fixed steps, as many as the scaled time owes (0.02 s each): every
//     fixedUpdate, then the physics step with its collision and trigger events;
//  3. start for behaviours that have not started, then every update, in scene order;
//  4. routines and delayed calls whose game time has come;
//  5. tweens advance;
//  6. every lateUpdate;
//  7. rendering, screen-space UI and every onScreenDraw;
//  8. destroyed objects go, a requested scene load happens (the last request
//     of the frame wins), the store flushes when due.
// Within a step the services run by their phase, not by when they were made:
// the native side sees the input sampled this frame, and draws into the
// screen list before the display presents it.
void Runtime::frame(float realSeconds) {
    // A long stall counts as kMaxFrameTime at most, which also limits how many fixed steps this
    // frame owes; a clock that runs backwards counts as 0.
    float real = std::clamp(realSeconds, 0.f, Time::kMaxFrameTime);
    time_.unscaledDeltaTime = real;
    // At a timeScale of 0.5, 0.016 real seconds become 0.008 of game time. At 0 the updates still
    // run, with a deltaTime of 0, and unscaledTime goes on.
    time_.deltaTime = real * std::max(0.f, time_.timeScale);
    time_.unscaledTime += real;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    drawPoses_.clear(); // written again by this frame's physics and follow cameras

    services_.each([&](Service& s) { s.sampleInput(*this); });
    deliverMessages();
    services_.each([&](Service& s) { s.controls(*this); });
    runFixedSteps(time_.deltaTime);
    runStartsAndUpdates();
    scheduler_.run();
    services_.each([&](Service& s) { s.afterRoutines(*this, time_.deltaTime); });
    eachIn(lateUpdates_, [&](Behaviour& b) {
        if (b.started_) guarded("lateUpdate", b, [&] { b.lateUpdate(); });
    });
    services_.each([&](Service& s) { s.render(*this); });
    eachIn(screenDraws_, [&](Behaviour& b) {
        if (b.started_) guarded("onScreenDraw", b, [&] { b.onScreenDraw(); });
    });
    services_.each([&](Service& s) { s.present(*this); });
    endFrame();
}

void Runtime::setFocus(bool hasFocus) {
    // Active behaviours are told even if they have not started yet, so onFocus may come before
    // start.
    eachBehaviour([&](Behaviour& b) { guarded("onFocus", b, [&] { b.onFocus(hasFocus); }); });
    services_.each([&](Service& s) { s.focusChanged(*this, hasFocus); });
}

} // namespace eng
