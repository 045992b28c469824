#include "menus/MainMenuScript.h"

#include "monetisation/AdsMgr.h"
#include "monetisation/CallBackJson.h"
#include "platform/bridge/NativeBridge.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void MainMenuScript::describe(eng::TypeBuilder<MainMenuScript>& t) {
    t.field("supportAddress", &MainMenuScript::supportAddress);
    t.op("ShowPri", &MainMenuScript::showPriByName);
    t.op("SendFeedbackMail", &MainMenuScript::SendFeedbackMail);
}
ENG_REGISTER_COMPONENT(MainMenuScript, "MainMenuScript");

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
