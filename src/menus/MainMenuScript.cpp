#include "menus/MainMenuScript.h"

#include "monetisation/AdsMgr.h"
#include "monetisation/CallBackJson.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"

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

void MainMenuScript::update() {
    if (!spriteButtonReleased(HudCamera.get(), input(), myRay, hit)) return;
    if (hit.is(playButton)) {
        if (AdsMgr::ins) AdsMgr::ins->RequestNativeInterstitialAd2();
        if (Loading) Loading->setActive(true);
        runtime().requestLoad("Level Selection");
    }
    // More apps, feedback, rate and the exit dialog's Yes are recognised and do nothing.
    if (hit.is(exitDialogNoButton) && exitDialog)
        tweens().moveTo(*exitDialog, {.y = -6.f}, {.time = 1.f, .ease = eng::Ease::InBack});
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
    if (!composer) {
        log().warning("no e-mail compose component on this device");
        return;
    }
    composer->call("sendEmail",
                   {std::string("Trundlo"), std::string("com.vkt.trundlo"), std::string(" 1, 1.0 "), supportAddress});
}
