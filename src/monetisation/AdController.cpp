/*
 * Exposes two empty operations by name, so a scene control that calls them changes nothing.
 */
#include "monetisation/AdController.h"

#include "platform/core/TypeBuilder.h"

void AdController::describe(eng::TypeBuilder<AdController>& t) {
    t.op("ShowAds", &AdController::ShowAds);
    t.op("InitNetworks", &AdController::InitNetworks);
}
ENG_REGISTER_COMPONENT(AdController, "AdController");
