/*
 * Switches browser models and arrows on and off by index, skipping empty references.
 */
#include "menus/ModelBrowser.h"

namespace model_browser {

namespace {
void setActive(eng::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}
} // namespace

void show(const std::vector<eng::ObjectRef>& models, int k) {
    for (const eng::ObjectRef& m : models)
        if (m) m->setActive(false);
    if (k >= 0 && k < int(models.size()) && models[size_t(k)]) models[size_t(k)]->setActive(true);
}

// A list of four gives max 3: index 0 shows only the right arrow, 1 and 2 show both, 3 shows only
// the left.
void arrows(eng::ObjectRef& left, eng::ObjectRef& right, int n, int max) {
    if (n != 0 && n != max) {
        setActive(left, true);
        setActive(right, true);
    }
    if (n == 0) {
        setActive(left, false);
        setActive(right, true);
    }
    if (n == max) {
        setActive(right, false);
        setActive(left, true);
    }
}

} // namespace model_browser
