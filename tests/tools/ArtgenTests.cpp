/*
 * Checks the game's pictures and sounds as files on disk, found through the runtime's own asset
 * lookup. The picture tests decode PNGs into RGBA bytes with the fixture's loader and then compare
 * raw channel values: coverage, difference between paired sprites, and continuity across a
 * texture's wrap edge. The sound test asks the audio service for each clip's length and reads the
 * WAV bytes itself to compare the two ends of looping clips.
 */
#include "support/TestRuntime.h"

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Rows are stored one after another at four bytes a pixel: with w = 56, pixel (2, 1) starts at
    // byte (56 + 2) * 4 = 232. Nothing checks the range, so x must stay below w and y below h.
    const unsigned char* at(int x, int y) const { return &rgba[size_t((y * w + x) * 4)]; }
};

class GeneratedArt : public ::testing::Test {
protected:
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();

    // The PNG of a resource path as the game finds it.
    Image load(const std::string& path) {
        Image img;
        std::string file = rt->findAsset(path + ".png");
        if (file.empty()) return img;
        int n = 0;
        // The final 4 makes the decoder deliver RGBA whatever the file holds, which the fixed
        // stride of four relies on; n only receives the file's own channel count.
        unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &n, 4);
        // A fresh Image keeps w at 0 on a failed decode, the same result as for a file not found,
        // so callers test w before touching pixels.
        if (!data) return {};
        img.rgba.assign(data, data + img.w * img.h * 4);
        stbi_image_free(data);
        return img;
    }
    static int visiblePixels(const Image& img) {
        int n = 0;
        // Starts at byte 3 and steps by 4 to visit alpha values alone; a pixel counts from alpha
        // 129 up.
        for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
        return n;
    }
};

std::vector<std::string> spriteNamesOfTheGame() {
    std::vector<std::string> out;
    for (const char* s : {"Race", "Race1", "Break", "Break1", "Gear1", "Gear2", "Gear3", "SteeringWheel"})
        out.push_back(std::string("2D/GamePlay/") + s);
    for (int n = 0; n <= 20; ++n) out.push_back("2D/LevelSelection/Levels Text/l" + std::to_string(n));
    for (int n = 1; n <= 20; ++n) {
        // The 0 is a prefix, not padding to two digits: level 10 gives "010" here and "10" on the
        // next line.
        out.push_back("2D/LevelSelection/Levels/0" + std::to_string(n));
        out.push_back("2D/LevelSelection/Levels/" + std::to_string(n));
    }
    return out;
}

TEST_F(GeneratedArt, EverySpriteTheGameNamesIsAPictureWithContent) {
    for (const std::string& path : spriteNamesOfTheGame()) {
        Image img = load(path);
        ASSERT_GT(img.w, 0) << path << " is missing";
        // Readable at phone size: not a speck, mostly drawn.
        EXPECT_GE(std::min(img.w, img.h), 56) << path;
        // More than a quarter of the pixels must be visible: over 784 of the 3136 in a 56 by 56
        // sprite.
        EXPECT_GT(visiblePixels(img), img.w * img.h / 4) << path;
    }
}

TEST_F(GeneratedArt, SwappedFormsKeepTheirSizeAndLookDifferent) {
    std::vector<std::pair<std::string, std::string>> pairs = {{"2D/GamePlay/Race", "2D/GamePlay/Race1"},
                                                              {"2D/GamePlay/Break", "2D/GamePlay/Break1"},
                                                              {"2D/GamePlay/Gear1", "2D/GamePlay/Gear2"},
                                                              {"2D/GamePlay/Gear2", "2D/GamePlay/Gear3"}};
    for (int n = 1; n <= 20; ++n)
        pairs.push_back(
            {"2D/LevelSelection/Levels/0" + std::to_string(n), "2D/LevelSelection/Levels/" + std::to_string(n)});
    for (auto& [a, b] : pairs) {
        Image ia = load(a), ib = load(b);
        ASSERT_GT(ia.w, 0) << a;
        // Equal sizes are asserted, not just expected, because the loop below indexes both buffers
        // by the first one's length.
        ASSERT_EQ(ia.w, ib.w) << a << " / " << b;
        ASSERT_EQ(ia.h, ib.h) << a << " / " << b;
        size_t differing = 0;
        for (size_t i = 0; i < ia.rgba.size(); ++i) differing += std::abs(int(ia.rgba[i]) - int(ib.rgba[i])) > 24;
        // Counts channel bytes, not pixels, and asks for more than 2%: a 100 by 100 pair has 40000
        // bytes, so over 800 must differ by more than 24.
        EXPECT_GT(differing, ia.rgba.size() / 50) << a << " and " << b << " look the same";
    }
}

TEST_F(GeneratedArt, WorldTexturesTileWithoutSeams) {
    for (const char* path :
         {"Textures/Ground", "Textures/Road", "Textures/Sand", "Textures/Concrete", "Textures/Building"}) {
        Image img = load(path);
        ASSERT_GT(img.w, 0) << path;
        ASSERT_EQ(img.rgba[3], 255) << path << " must be opaque";
        // The step across the wrap edge is no bigger than a step inside the picture.
        auto edgeStep = [&](bool horizontal, int k) {
            double sum = 0;
            int n = horizontal ? img.h : img.w;
            for (int i = 0; i < n; ++i) {
                const unsigned char* p = horizontal ? img.at(k, i) : img.at(i, k);
                // The modulo turns the neighbour of the last column or row into the first one, so
                // the same code measures the seam and an inner step.
                const unsigned char* q = horizontal ? img.at((k + 1) % img.w, i) : img.at(i, (k + 1) % img.h);
                for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
            }
            return sum / n;
        };
        // For a width of 256 this compares columns 255 and 0 with columns 127 and 128. The added 6
        // leaves room for flat pictures, whose inner step may be 0.
        EXPECT_LE(edgeStep(true, img.w - 1), 2.0 * edgeStep(true, img.w / 2 - 1) + 6) << path;
        EXPECT_LE(edgeStep(false, img.h - 1), 2.0 * edgeStep(false, img.h / 2 - 1) + 6) << path;
    }
}

TEST_F(GeneratedArt, EverySoundIsAPlayableClipAndLoopsJoinSmoothly) {
    auto& audio = rt->service<eng::Audio>();
    struct Clip {
        const char* path;
        float minSeconds, maxSeconds;
        bool loop;
    } clips[] = {{"Audio/engine", 0.5f, 3, true},         {"Audio/reverse", 0.5f, 2, true},
                 {"Audio/crash", 0.5f, 3, false},         {"Audio/skid", 0.5f, 3, true},
                 {"Audio/horn", 0.5f, 2, true},           {"Audio/button", 0.02f, 0.3f, false},
                 {"Audio/levelComplete", 0.8f, 4, false}, {"Audio/gameOver", 0.8f, 4, false},
                 {"Audio/engineStart", 0.5f, 2, false},   {"Audio/musicMenu", 6, 20, true},
                 {"Audio/musicLevel", 6, 20, true}};
    for (const Clip& c : clips) {
        float s = audio.clipSeconds(c.path);
        EXPECT_GE(s, c.minSeconds) << c.path;
        EXPECT_LE(s, c.maxSeconds) << c.path;
        if (!c.loop) continue;
        std::ifstream in(rt->findAsset(std::string(c.path) + ".wav"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Guards the reads below: past the 44 bytes skipped as header there are then at least two
        // whole samples, and the unsigned subtraction cannot wrap.
        ASSERT_GT(bytes.size(), 48u);
        auto sample = [&](size_t i) {
            // Joins two bytes, low one first, into a signed sample. Going through uint8_t stops a
            // negative char from spreading its sign bits into the high byte: FF FF becomes 65535,
            // then -1.
            return int(int16_t(uint16_t(uint8_t(bytes[44 + i * 2])) | uint16_t(uint8_t(bytes[45 + i * 2])) << 8));
        };
        size_t n = (bytes.size() - 44) / 2;
        EXPECT_LT(std::abs(sample(n - 1) - sample(0)), 6000) << c.path << " clicks where it loops";
    }
}

} // namespace
