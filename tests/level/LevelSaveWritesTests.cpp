#include "support/LevelDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using levelbot::Driver;

namespace {

// The save file's identity: every save is a new file renamed over the old.
ino_t saveIdentity(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// A minute of driving writes the save only when what it holds changed (the
// level starting, the rating falling a band), never the same save again.
TEST(LevelSave, DrivingAMinuteRewritesTheSaveOnlyWhenItChanged) {
    testing_support::TempDir dir;
    const std::string path = dir.file("save.json");
    Driver d;
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    d.store().setFile(path);
    d.store().set(key::Level, 1);
    d.store().set(key::Truck, 1);
    ASSERT_TRUE(d.store().flush());
    d.startDriving();
    ino_t last = saveIdentity(path);
    std::string lastText = readFile(path);
    int writes = 0;
    for (int i = 0; i < 60 * 60 && d.inLevel(); ++i) {
        if (d.store().get(key::selection) != 0) d.steerToward(d.autopilotSteer());
        d.frame();
        ino_t now = saveIdentity(path);
        if (now == last) continue;
        ++writes;
        last = now;
        std::string text = readFile(path);
        EXPECT_NE(text, lastText) << "frame " << i << ": the same save written again";
        lastText = text;
    }
    ASSERT_TRUE(d.inLevel());
    EXPECT_LE(writes, 8) << "a save every few seconds";
}
