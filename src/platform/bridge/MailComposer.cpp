/*
 * Builds one mailto: link from four texts and hands it to a launch function, which can be passed
 * in and otherwise falls back to launchDefault. A caller first gets the composer through
 * callObject, then uses call, which checks the arguments, has mailtoLink encode them and launches
 * the result. An empty answer covers both a started launch and refused arguments; the log tells
 * them apart.
 */
#include "platform/bridge/MailComposer.h"

#include "platform/bridge/ProcessLauncher.h"
#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

namespace eng {

namespace {
// A browser page starts no programs: it hands the link to the browser, whose
// mail handler takes mailto: links.
bool launchDefault(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // The link is the last element; the program name before it has no use in a browser.
    browser::openLink(argv.back());
    return true;
#else
    return ProcessLauncher::start(argv);
#endif
}
} // namespace

MailComposer::MailComposer(Log& log, Launch launch) : log_(log), launch_(std::move(launch)) {
    if (!launch_) launch_ = launchDefault;
}

std::shared_ptr<NativeObject> MailComposer::callObject(const std::string& method, const NativeArgs&) {
    // shared_from_this needs the composer to be owned by a shared_ptr already.
    if (method == "instance") return shared_from_this();
    log_.warning("mail: no method '" + method + "'");
    return nullptr;
}

std::string MailComposer::call(const std::string& method, const NativeArgs& args) {
    std::vector<std::string> texts;
    for (auto& a : args)
        if (auto* s = std::get_if<std::string>(&a)) texts.push_back(*s);
    // Both counts matter: four texts plus an int would pass the first check alone, and three texts
    // plus an int the second.
    if (method != "sendEmail" || texts.size() != 4 || args.size() != 4) {
        log_.warning("mail: '" + method + "' needs four texts");
        return {};
    }
    std::string link = mailtoLink(texts[0], texts[1], texts[2], texts[3]);
    log_.info("mail: opening " + link);
    if (launch_({"xdg-open", link})) return {};
    log_.warning("mail: no mail client could be opened (xdg-open failed to start)");
    return kFailed;
}

std::string MailComposer::percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, unsigned so that the shift stays within 0..15: a two-byte C3 A9 becomes
    // %C3%A9.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string MailComposer::mailtoLink(const std::string& appName, const std::string& package, const std::string& version,
                                     const std::string& address) {
    std::string to;
    // The last '@' splits the address, and earlier ones are encoded: a@b@c gives a%40b@c.
    size_t at = address.rfind('@');
    if (at == std::string::npos) to = percentEncode(address);
    else to = percentEncode(address.substr(0, at)) + "@" + percentEncode(address.substr(at + 1));
    std::string subject = appName + " feedback";
    std::string body = "App: " + appName + "\nPackage: " + package + "\nVersion:" + version + "\n\n";
    return "mailto:" + to + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

} // namespace eng
