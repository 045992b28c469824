#pragma once
#include "platform/bridge/NativeObject.h"
#include "platform/core/Service.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

// The bridge to native classes: look a class up by name and call it; the
// native side answers by messages to a named object, delivered between
// frames on the main thread. On Android the classes are reached through
// JNI; on the desktop, stand-ins are registered here.
class NativeBridge : public Service {
public:
    explicit NativeBridge(Runtime& runtime) : runtime_(runtime) {}
    ServicePhase phase() const override { return ServicePhase::Native; }

    // The engine's player class and its static field holding the game's activity.
    static constexpr const char* kPlayerClass = "org.trundlo.engine.Player";
    static constexpr const char* kActivityField = "activity";

    // Null when no class of that name is known.
    std::shared_ptr<NativeObject> findClass(const std::string& name) const;
    void registerClass(const std::string& name, std::shared_ptr<NativeObject> cls);

    // Queues a message for the named object's operation; any thread.
    void sendMessage(const std::string& object, const std::string& operation, const std::string& text);

private:
    Runtime& runtime_;
    std::map<std::string, std::shared_ptr<NativeObject>> classes_;
};

} // namespace eng
