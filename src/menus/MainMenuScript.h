#pragma once
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
}

// The main menu. For now it holds the two operations that reach the native
// side; the buttons and the rest of the screen join it later.
class MainMenuScript : public eng::Behaviour {
public:
    // Where feedback mail goes; a scene value.
    std::string supportAddress = "support@trundlo.example";

    static void describe(eng::TypeBuilder<MainMenuScript>& t);

    // The platform's privacy dialog: 0 the privacy agreement, else the age-rating notice.
    void ShowPri(int type);
    // Opens the feedback mail compose screen.
    void SendFeedbackMail();

private:
    void showPriByName(const std::string& type);
};
