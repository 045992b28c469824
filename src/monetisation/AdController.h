#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Advertisement display of an earlier ad set-up; the bridge (AdsMgr) does
// that work now, so its operations do nothing. Kept for scenes that bind them.
class AdController : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AdController>& t);
    void ShowAds() {}
    void InitNetworks() {}
};
