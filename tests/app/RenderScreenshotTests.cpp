#include "platform/render/Image.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The game binary renders a fixture scene without a display and writes its last frame.
TEST(RenderScreenshot, CommandLineWritesAPictureOfTheScene) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "render_screenshot";
    fs::create_directories(dir);
    fs::path png = dir / "out.png";
    fs::remove(png);
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + TRUNDLO_BINARY +
                      "' --asset-dir '" + TRUNDLO_TEST_FIXTURES +
                      "' --scene RenderFixture --frames 5 --screenshot '" + png.string() + "' --data-dir '" +
                      (dir / "data").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    if (status != 0 && !fs::exists(png)) {
        std::string log;
        if (FILE* f = std::fopen((dir / "log.txt").c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f))
                log += buf;
            std::fclose(f);
        }
        if (log.find("no OpenGL") != std::string::npos || log.find("no window") != std::string::npos ||
            log.find("no video") != std::string::npos)
            GTEST_SKIP() << "no OpenGL context on this machine: " << log;
        FAIL() << "trundlo failed: " << log;
    }
    ASSERT_EQ(status, 0);
    eng::Image img = eng::Image::load(png.string());
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 97)
        colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u);
}

} // namespace
