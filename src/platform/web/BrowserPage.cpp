#include "platform/web/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace eng::browser {

void openLink(const std::string& url) {
    EM_ASM({ window.location.href = UTF8ToString($0); }, url.c_str());
}

glm::ivec2 canvasCssSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return {int(w), int(h)};
}

} // namespace eng::browser
