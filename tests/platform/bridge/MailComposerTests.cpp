/*
 * Checks how a feedback mail is handed to the desktop: four texts become one percent-encoded
 * mailto link, which goes to xdg-open as a single argument. The composer is given a recording
 * launcher, so no mail program starts, while the last test runs the real ProcessLauncher.
 */
#include "support/TempDir.h"

#include "platform/bridge/MailComposer.h"
#include "platform/bridge/ProcessLauncher.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using eng::MailComposer;

// Encoding works byte by byte on UTF-8, so 秒 becomes its three bytes E7 A7 92. A space becomes %20
// and a plus sign %2B, so the two cannot be confused, and % itself is encoded too.
TEST(MailComposer, PercentEncodesEverythingButTheUnreservedSet) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" 1, 1.0 ", "%201%2C%201.0%20"},
        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},
        {"$(rm -rf ~);`x`|'\"\n", "%24%28rm%20-rf%20~%29%3B%60x%60%7C%27%22%0A"},
        {"秒", "%E7%A7%92"},
        {"100%", "100%25"},
        {"+/@:", "%2B%2F%40%3A"},
    };
    for (const Case& c : cases) EXPECT_EQ(MailComposer::percentEncode(c.in), c.out) << c.in;
}

TEST(MailComposer, TheLinkCarriesTheFourTexts) {
    std::string link = MailComposer::mailtoLink("Trundlo", "com.vkt.trundlo", " 1, 1.0 ", "help+games@example.org");
    EXPECT_EQ(link, "mailto:help%2Bgames@example.org?subject=Trundlo%20feedback"
                    "&body=App%3A%20Trundlo%0APackage%3A%20com.vkt.trundlo%0AVersion%3A%201%2C%201.0%20%0A%0A");
    // An address cannot smuggle in further header fields.
    std::string link2 = MailComposer::mailtoLink("a", "b", "c", "x@y?cc=z@w&bcc=v");
    // Only the last @ of an address stays as it is; the earlier one becomes %40. The address's own
    // ? is %3F, so the first plain ? found here is the one that starts the link's real headers.
    EXPECT_EQ(link2.substr(0, link2.find('?')), "mailto:x%40y%3Fcc%3Dz@w%26bcc%3Dv");
}

TEST(MailComposer, SendEmailOpensTheMailClientWithOneArgument) {
    eng::Log log;
    log.setEcho(false);
    std::vector<std::vector<std::string>> launched;
    auto composer = std::make_shared<MailComposer>(log, [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    auto instance = composer->callObject("instance");
    // instance hands back the same object, not a copy.
    ASSERT_EQ(instance, composer);
    instance->call("sendEmail", {std::string("Trundlo"), std::string("com.vkt.trundlo"), std::string(" 1, 1.0 "),
                                 std::string("s@example.org")});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].size(), 2u);
    EXPECT_EQ(launched[0][0], "xdg-open");
    EXPECT_EQ(launched[0][1], MailComposer::mailtoLink("Trundlo", "com.vkt.trundlo", " 1, 1.0 ", "s@example.org"));
    // With the wrong number of texts nothing is launched and the reason is logged.
    instance->call("sendEmail", {std::string("only one")});
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_TRUE(log.contains("mail: 'sendEmail' needs four texts"));
}

// The program gets its arguments exactly as given: nothing is expanded,
// split or run by a shell.
TEST(ProcessLauncher, StartsWithoutAShell) {
    namespace fs = std::filesystem;
    testing_support::TempDir tmp;
    fs::path dir = tmp.path();
    fs::path out = dir / "args.txt", marker = dir / "pwned";
    // If a shell read this text, either touch would create the marker file. The sh started below
    // receives it only as $1, in quotes, and prints it unchanged, so a match and no marker show
    // that it passed through whole.
    std::string tricky = "mailto:a@b?subject=$(touch " + marker.string() + ");`touch " + marker.string() + "`|x&y *";
    int status = eng::ProcessLauncher::run({"sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out.string()});
    ASSERT_EQ(status, 0);
    std::stringstream got;
    got << std::ifstream(out).rdbuf();
    EXPECT_EQ(got.str(), tricky);
    EXPECT_FALSE(fs::exists(marker));
    // -1 stands for a program that could not be started, as distinct from an exit status.
    EXPECT_EQ(eng::ProcessLauncher::run({"no-such-program-trundlo"}), -1);
}

} // namespace
