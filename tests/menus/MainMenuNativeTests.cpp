/*
 * Drives the main menu's calls to the native side, with a recording activity in place of the real
 * one and a mail composer whose launcher only notes the command. Messages sent to the "Menu"
 * object by method name end up in the activity's calls, the log or the launched list, which the
 * tests then read. The ads manager is a single shared instance, so it is reset before and after
 * each test.
 */
#include "support/AdsTestSupport.h"

#include "menus/MainMenuScript.h"
#include "platform/bridge/MailComposer.h"

#include <gtest/gtest.h>

using namespace ads_test;
using testing_support::makeTestRuntime;

namespace {

class MainMenuNative : public ::testing::Test {
protected:
    void SetUp() override {
        AdsMgr::resetInstance();
        activity = installActivity(*rt, "other");
        // The launcher starts no program: it keeps the arguments and answers with mailClient, read
        // at each call, so a test can make the mail fail halfway through.
        auto composer = std::make_shared<eng::MailComposer>(rt->log(), [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return mailClient;
        });
        // Registered before the scene loads, so the composer is in place by the time the menu
        // runs.
        rt->service<eng::NativeBridge>().registerClass(eng::MailComposer::kClassName, composer);
        ASSERT_TRUE(rt->loadNow("AdsMainMenu"));
        rt->frame(1.f / 60.f);
    }
    void TearDown() override { AdsMgr::resetInstance(); }
    MainMenuScript& menu() { return *rt->find("Menu")->getComponent<MainMenuScript>(); }

    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
    std::shared_ptr<RecordingActivity> activity;
    std::vector<std::vector<std::string>> launched;
    bool mailClient = true; // whether a program takes the mail
};

TEST_F(MainMenuNative, ShowPriOpensThePrivacyDialogOfItsType) {
    struct Case {
        std::string argument, line, call;
    };
    // An empty argument counts as type 0. Type 2 gets its own log line but goes through the same
    // dialog call.
    for (const Case& c :
         {Case{"0", "展示隐私协议0", "showPrivacyDialog(0)"}, Case{"2", "展示适龄提示2", "showPrivacyDialog(2)"},
          Case{"", "展示隐私协议0", "showPrivacyDialog(0)"}}) {
        // Without this the requests of the earlier cases would still be in the list, and the
        // comparison expects exactly one.
        activity->calls.clear();
        rt->find("Menu")->sendMessage("ShowPri", c.argument);
        EXPECT_TRUE(rt->log().contains(c.line)) << c.argument;
        EXPECT_EQ(activity->requests(), std::vector<std::string>{c.call}) << c.argument;
    }
}

TEST_F(MainMenuNative, FeedbackMailGoesToTheSupportAddressWithTheAppsTexts) {
    rt->find("Menu")->sendMessage("SendFeedbackMail");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{
                               "xdg-open", eng::MailComposer::mailtoLink("Trundlo", "com.vkt.trundlo", " 1, 1.0 ",
                                                                         "help@trundlo.example")}));
}

// The player pressed the mail button: when nothing takes the mail, they are told, with the address.
TEST_F(MainMenuNative, WithoutAMailProgramThePlayerIsTold) {
    // Built from the menu's own line, so rewording it does not break the count; the address in it
    // is checked separately below.
    const std::string told = "showToast(\"" + menu().noMailLine() + "\")";
    rt->find("Menu")->sendMessage("SendFeedbackMail");
    EXPECT_EQ(activity->count(told), 0);
    mailClient = false;
    rt->find("Menu")->sendMessage("SendFeedbackMail");
    EXPECT_EQ(activity->count(told), 1);
    EXPECT_NE(menu().noMailLine().find("help@trundlo.example"), std::string::npos);
}

// Runs outside the fixture so that no composer is registered: the call must return and leave a
// line in the log. It therefore resets the ads manager itself.
TEST(MainMenuWithoutComposer, FeedbackMailIsReportedNotFatal) {
    AdsMgr::resetInstance();
    auto rt = makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("AdsMainMenu"));
    rt->frame(1.f / 60.f);
    rt->find("Menu")->getComponent<MainMenuScript>()->SendFeedbackMail();
    EXPECT_TRUE(rt->log().contains("no e-mail compose component on this device"));
    AdsMgr::resetInstance();
}

} // namespace
