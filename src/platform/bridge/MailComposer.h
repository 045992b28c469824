#pragma once
#include "platform/bridge/NativeObject.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log;

// The desktop stand-in of the e-mail compose component: "instance" gives
// the composer; its "sendEmail" with (app name, package, version, support
// address) opens the user's mail client on a prepared feedback mail
// through a mailto: link, started without a shell. "sendEmail" answers
// kFailed when nothing could be started to take the mail.
class MailComposer : public NativeObject, public std::enable_shared_from_this<MailComposer> {
public:
    static constexpr const char* kClassName = "com.kpz.emailcompose.EmailActivity";
    static constexpr const char* kFailed = "failed";

    // Starts a program with its arguments; true when it started.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;
    explicit MailComposer(Log& log, Launch launch = {});

    std::string call(const std::string& method, const NativeArgs& args = {}) override;
    std::shared_ptr<NativeObject> callObject(const std::string& method, const NativeArgs& args = {}) override;

    // The link for the four texts; every character outside the unreserved
    // set of RFC 3986 is percent-encoded (the address keeps its one '@').
    static std::string mailtoLink(const std::string& appName, const std::string& package, const std::string& version,
                                  const std::string& address);
    static std::string percentEncode(const std::string& text);

private:
    Log& log_;
    Launch launch_;
};

} // namespace eng
