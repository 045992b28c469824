#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng

// The truck selection: browse the four models with the arrows, buy a locked
// one with cash, choose an owned one ("Truck" = index + 1) and go on to the
// level selection. The first model is always owned. Main buttons are hit
// through HudCamera, the dialogs' buttons through the main camera.
class TruckSelectionScript : public eng::Behaviour {
public:
    eng::Ref<eng::Camera> HudCamera;
    eng::ObjectRef leftButton, rightButton;
    eng::ObjectRef backButton;
    eng::ObjectRef selectButton;
    eng::ObjectRef totalEarningTxt; // with a TextMesh
    eng::ObjectRef lockedImage;
    eng::ObjectRef cashDialog;
    eng::ObjectRef cashDialogButton;
    eng::ObjectRef unlockDialog;
    eng::ObjectRef unlockDialogYesButton, unlockDialogNoButton;
    bool isLocked = false;
    std::vector<eng::ObjectRef> List;
    int Truck2Price = 0, Truck3Price = 0, Truck4Price = 0;
    int selectedTruck = 0;
    ButtonHit hit;
    eng::Ray myRay;
    ButtonHit hit2;
    eng::Ray myRay2;

    // Dialog rest positions: y of an open and of a closed dialog. Open, the
    // buttons stay clear of the banner advertisement along the bottom edge.
    static constexpr float kDialogOpenY = -1.f, kDialogClosedY = -8.f;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<TruckSelectionScript>& t);

    // The cash label, one format everywhere: " $ 500".
    static std::string cashLine(int cash);
    // The dialog that is open, or nullptr.
    const eng::ObjectRef* dialogOpen() const { return openDialog_; }

private:
    void back();
    void mainButtons();
    void dialogButtons();
    void refreshLock();
    void openDialog();
    void purchase();
    void slide(eng::ObjectRef& dialog, bool open);
    void setCashText(const std::string& text);
    // The price of model k (1 to 3), 0 for others.
    int price(int k) const;

    eng::ObjectRef* openDialog_ = nullptr;
    int offered_ = -1; // the model the open buy dialog is about
};
