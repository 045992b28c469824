#include "menus/MainMenuScript.h"

#include "monetisation/AdsMgr.h"
#include "monetisation/CallBackJson.h"
#include "platform/bridge/MailComposer.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "state/Utils.h"

void MainMenuScript::describe(eng::TypeBuilder<MainMenuScript>& t) {
    t.field("HudCamera", &MainMenuScript::HudCamera)
        .field("playButton", &MainMenuScript::playButton)
        .field("Loading", &MainMenuScript::Loading)
        .field("moreappsButton", &MainMenuScript::moreappsButton)
        .field("feedbackButton", &MainMenuScript::feedbackButton)
        .field("RateUs", &MainMenuScript::RateUs)
        .field("exitDialog", &MainMenuScript::exitDialog)
        .field("exitDialogYesButton", &MainMenuScript::exitDialogYesButton)
        .field("exitDialogNoButton", &MainMenuScript::exitDialogNoButton)
        .field("supportAddress", &MainMenuScript::supportAddress);
    t.op("ShowPri", &MainMenuScript::showPriByName);
    t.op("SendFeedbackMail", &MainMenuScript::SendFeedbackMail);
}
ENG_REGISTER_COMPONENT(MainMenuScript, "MainMenuScript");

void MainMenuScript::start() {
    // Nothing on this platform takes a rating or lists more games: such
    // buttons would do nothing, so they are not shown.
    for (eng::ObjectRef* b : {&moreappsButton, &RateUs})
        if (*b) (*b)->setActive(false);
}

void MainMenuScript::update() {
    if (Utils::isBackKeyPressed(input())) askToQuit();
    if (!spriteButtonReleased(HudCamera.get(), input(), myRay, hit)) return;
    if (hit.is(playButton)) {
        if (AdsMgr::ins) AdsMgr::ins->RequestNativeInterstitialAd2();
        if (Loading) Loading->setActive(true);
        runtime().requestLoad("Level Selection");
    }
    if (hit.is(exitDialogYesButton)) device().quit();
    if (hit.is(exitDialogNoButton)) slideExitDialog(false);
}

// The platform's own quit confirmation where the bridge reaches one (a
// second back key closes it again), else the menu's exit dialog.
void MainMenuScript::askToQuit() {
    AdsMgr* ads = AdsMgr::ins.get();
    if (ads && !ads->isDemoAPK) ads->Quit();
    else slideExitDialog(!exitDialogOpen_);
}

void MainMenuScript::slideExitDialog(bool open) {
    if (!exitDialog) return;
    exitDialogOpen_ = open;
    // In front of the menu's own camera, wherever the menu stands in the world.
    tweens().moveTo(*exitDialog, {.y = open ? 0.f : -6.f},
                    {.time = 1.f, .ease = open ? eng::Ease::OutBack : eng::Ease::InBack, .local = true});
}

void MainMenuScript::ShowPri(int type) {
    if (AdsMgr::ins) AdsMgr::ins->ShowPrivacyDialog(type);
}

// Bound controls pass the type as text; no text means the privacy agreement.
void MainMenuScript::showPriByName(const std::string& type) {
    ShowPri(parseDecimalInt(type).value_or(0));
}

void MainMenuScript::SendFeedbackMail() {
    auto composerClass = runtime().service<eng::NativeBridge>().findClass("com.kpz.emailcompose.EmailActivity");
    auto composer = composerClass ? composerClass->callObject("instance") : nullptr;
    if (!composer) log().warning("no e-mail compose component on this device");
    const std::string answer =
        composer ? composer->call("sendEmail", {std::string("Trundlo"), std::string("com.vkt.trundlo"),
                                                std::string(" 1, 1.0 "), supportAddress})
                 : std::string(eng::MailComposer::kFailed);
    // The player pressed the mail button: say so when nothing took it.
    if (answer == eng::MailComposer::kFailed && AdsMgr::ins) AdsMgr::ins->ShowToast(noMailLine());
}

std::string MainMenuScript::noMailLine() const {
    return "No mail program answered. Write to " + supportAddress;
}
