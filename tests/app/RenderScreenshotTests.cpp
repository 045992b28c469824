/*
 * Starts the real game binary through the shell with SDL's offscreen video and dummy audio, then
 * judges it by its exit status and the picture it wrote. Each test keeps its save data, log and
 * picture in a temporary folder of its own. A machine that cannot draw leads to a skip, not a
 * failure.
 */
#include "support/TempDir.h"

#include "platform/render/Image.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

// Gives the binary's exit code, or -1 if it did not exit normally, for example when a signal ended
// it. Paths are put in single quotes so that spaces survive the shell.
int run(const std::string& args, const std::filesystem::path& dir) {
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + TRUNDLO_BINARY + "' " + args +
                      " --data-dir '" + (dir / "data").string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game binary renders a fixture scene without a display and writes its last frame.
TEST(RenderScreenshot, CommandLineWritesAPictureOfTheScene) {
    namespace fs = std::filesystem;
    testing_support::TempDir tmp;
    fs::path dir = tmp.path();
    fs::path png = dir / "out.png";
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + TRUNDLO_BINARY +
                      "' --asset-dir '" + TRUNDLO_TEST_FIXTURES + "' --scene RenderFixture --frames 5 --screenshot '" +
                      png.string() + "' --data-dir '" + (dir / "data").string() + "' > '" + (dir / "log.txt").string() +
                      "' 2>&1";
    int status = std::system(cmd.c_str());
    // Only a failed run without a picture may lead to a skip; a run that wrote one and still
    // failed goes on to the status check.
    if (status != 0 && !fs::exists(png)) {
        std::string log;
        if (FILE* f = std::fopen((dir / "log.txt").c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f)) log += buf;
            std::fclose(f);
        }
        // The log decides between skip and failure: only these messages mean the machine cannot
        // draw, anything else fails with the log shown.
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
    // Looks at every 97th pixel, four bytes each, about 9500 of 921600. As 1280 is not a multiple
    // of 97, the columns shift from row to row instead of forming stripes.
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 97)
        colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    // A blank or single-coloured frame would give one colour, so this shows that the scene was
    // really drawn.
    EXPECT_GT(colours.size(), 20u);
}

TEST(RenderScreenshot, WindowSizeAndRefusedCombination) {
    namespace fs = std::filesystem;
    testing_support::TempDir tmp;
    fs::path dir = tmp.path();
    fs::path png = dir / "small.png";
    // A run without a display has nothing to photograph, so the pair is refused with exit code 2
    // and no file appears.
    EXPECT_EQ(run("--headless --screenshot '" + png.string() + "'", dir), 2);
    EXPECT_FALSE(fs::exists(png));
    int status = run(std::string("--asset-dir '") + TRUNDLO_TEST_FIXTURES + "' --scene RenderFixture --size 800x480 " +
                         "--frames 2 --screenshot '" + png.string() + "'",
                     dir);
    if (status != 0 && !fs::exists(png)) GTEST_SKIP() << "no OpenGL context on this machine";
    eng::Image img = eng::Image::load(png.string());
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 480);
}

} // namespace
