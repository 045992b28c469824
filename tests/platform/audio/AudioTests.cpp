/*
 * Checks clip lookup, voice lifetimes and audio sources against sound files generated on the fly,
 * so no recorded assets are needed. Small writers put a silent WAV or a skeletal Ogg stream into a
 * temporary folder, and a fresh runtime for each test gets that folder as an asset directory. Most
 * tests never open an audio device: voices then run silently and expire as frames advance. The
 * last two open one through SDL's dummy driver, which must be selected before the device is
 * opened.
 */
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A silent mono 16-bit WAV of the given length.
void writeWav(const fs::path& file, float seconds) {
    // Each mono 16-bit sample takes two bytes, so 0.5 seconds gives 4000 samples and 8000 data
    // bytes. A fractional sample is cut off.
    const uint32_t rate = 8000, samples = uint32_t(seconds * rate), data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Numbers are written as they lie in memory, which matches WAV's little-endian fields only on
    // a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is uncompressed PCM; the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::string zeros(data, '\0');
    out.write(zeros.data(), data);
}

// The two pages of an Ogg Vorbis stream that give its length: the first
// with the identification header (its sample rate), the last with the
// granule position (samples per channel) at the end of the stream.
void writeOgg(const fs::path& file, uint32_t rate, uint64_t samples) {
    std::ofstream out(file, std::ios::binary);
    auto page = [&](uint8_t type, uint64_t granule, const std::string& packet) {
        // The explicit length keeps the trailing zero, which is the stream version byte.
        out.write("OggS\0", 5);
        out.put(char(type));
        out.write(reinterpret_cast<const char*>(&granule), 8);
        out.write("\1\0\0\0\0\0\0\0\0\0\0\0", 12); // serial, sequence, checksum
        // A page holds at most one segment here, with its length in a single byte, so a packet
        // must stay below 255 bytes. The identification packet is 12 + 4 + 14 = 30 bytes; an empty
        // packet writes a segment count of zero and no length.
        out.put(packet.empty() ? 0 : 1);
        if (!packet.empty()) out.put(char(packet.size()));
        out.write(packet.data(), std::streamsize(packet.size()));
    };
    std::string id("\1vorbis\0\0\0\0\1", 12);
    id.append(reinterpret_cast<const char*>(&rate), 4);
    id.append(14, '\0');
    // Type 2 marks the beginning of the stream and type 4 its end.
    page(2, 0, id);
    page(4, samples, "");
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "Audio");
        writeWav(dir / "Audio/crash.wav", 0.5f);
        writeWav(dir / "Audio/engine.wav", 1.0f);
        eng::RuntimeConfig config;
        config.assetDirs = {dir.string(), TRUNDLO_TEST_FIXTURES};
        config.echoLog = false;
        rt = std::make_unique<eng::Runtime>(config);
    }
    void TearDown() override { rt.reset(); }
    eng::Audio& audio() { return rt->service<eng::Audio>(); }
    testing_support::TempDir tmp;
    // Initialized from tmp, so it must stay declared after it.
    fs::path dir{tmp.path()};
    std::unique_ptr<eng::Runtime> rt;
};

TEST_F(AudioTest, SilentVoicesLastAsLongAsTheirClipOnRealTime) {
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[]})"));
    EXPECT_NEAR(audio().clipSeconds("Audio/crash"), 0.5f, 1e-3);
    auto once = audio().play("Audio/crash", 1.f, false);
    auto loop = audio().play("Audio/engine", 1.f, true);
    EXPECT_TRUE(audio().isPlaying(once));
    // Pausing the game does not pause sounds.
    rt->time().timeScale = 0.f;
    // 20 frames of 0.02 s reach 0.4 s, short of the clip's 0.5 s; the next 6 reach 0.52 s and end
    // it, although game time stands still.
    testing_support::runFrames(*rt, 20, 0.02f);
    EXPECT_TRUE(audio().isPlaying(once));
    testing_support::runFrames(*rt, 6, 0.02f);
    EXPECT_FALSE(audio().isPlaying(once));
    EXPECT_EQ(audio().playingClips(), std::vector<std::string>{"Audio/engine"});
    audio().stop(loop);
    EXPECT_FALSE(audio().isPlaying(loop));
    EXPECT_EQ(audio().playCount("Audio/crash"), 1);
}

// A build that compressed its sounds ships Ogg Vorbis files by the same
// names: their length comes from the stream, a damaged one plays nothing.
TEST_F(AudioTest, OggVorbisClipsStandInForMissingWavFiles) {
    // 33075 samples at 22050 per second make 1.5 seconds. The file appears after the runtime was
    // built, so clips have to be looked up on request.
    writeOgg(dir / "Audio/horn.ogg", 22050, 33075);
    writeWav(dir / "Audio/skid.wav", 0.25f);
    // As an Ogg this clip would last 1 second, so the expected 0.25 tells which file was read.
    writeOgg(dir / "Audio/skid.ogg", 22050, 22050); // the WAV file wins
    std::ofstream(dir / "Audio/reverse.ogg") << "OggS but nothing more";
    EXPECT_NEAR(audio().clipSeconds("Audio/horn"), 1.5f, 1e-4);
    EXPECT_NEAR(audio().clipSeconds("Audio/skid"), 0.25f, 1e-3);
    EXPECT_EQ(audio().clipSeconds("Audio/reverse"), -1.f);
}

TEST_F(AudioTest, MissingAndUnsafeClipsAreLoggedOnceAndPlayNothing) {
    for (int i = 0; i < 3; ++i) {
        // Zero is the handle of a play that started no voice.
        EXPECT_EQ(audio().play("Audio/nothing", 1.f, false), 0u);
        EXPECT_EQ(audio().play("../Audio/crash", 1.f, false), 0u);
    }
    EXPECT_EQ(rt->log().count("audio clip 'Audio/nothing' not found"), 1);
    EXPECT_EQ(rt->log().count("audio clip '../Audio/crash' not found"), 1);
    // Failed requests count too, while the log keeps one line per clip name.
    EXPECT_EQ(audio().playCount("Audio/nothing"), 3);
}

TEST_F(AudioTest, SourcePlaysOnActivationStopsWhenHiddenAndCopiesPlayOnTheirOwn) {
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[
        {"name": "rev", "active": false,
         "components": [{"type": "AudioSource", "clip": "Audio/engine", "loop": true}]},
        {"name": "truck", "components": [{"type": "AudioSource", "clip": "Audio/engine", "playOnAwake": false}]}]})"));
    auto* rev = rt->findAny("rev");
    auto* src = rev->getComponent<eng::AudioSource>();
    EXPECT_FALSE(src->isPlaying());
    // The clip starts without an explicit play because rev leaves playOnAwake at its default;
    // truck turns it off.
    rev->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    rev->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    rev->setActive(true);
    eng::SceneObject* copy = rt->instantiate(*rev);
    auto* copySrc = copy->getComponent<eng::AudioSource>();
    EXPECT_TRUE(copySrc->isPlaying());
    rt->destroy(rev);
    // The copy is checked after a frame has run, so that the original's destruction has had its
    // chance to affect it.
    rt->frame(0.02f);
    EXPECT_TRUE(copySrc->isPlaying());
    EXPECT_EQ(audio().playingClips(), std::vector<std::string>{"Audio/engine"});

    auto* truck = rt->find("truck");
    auto* truckSrc = truck->getComponent<eng::AudioSource>();
    EXPECT_FALSE(truckSrc->isPlaying());
    ASSERT_TRUE(truck->sendMessage("playOneShot", "Audio/crash"));
    ASSERT_TRUE(truck->sendMessage("playOneShot", "Audio/crash"));
    // One-shots count as playing even though the source's own clip never started, and a single
    // stop ends both.
    EXPECT_TRUE(truckSrc->isPlaying());
    EXPECT_EQ(audio().playCount("Audio/crash"), 2);
    ASSERT_TRUE(truck->sendMessage("stop"));
    EXPECT_FALSE(truckSrc->isPlaying());
}

TEST_F(AudioTest, SourceAddedAtRunTimePlaysTheClipItIsGiven) {
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[{"name": "results"}]})"));
    auto* src = rt->find("results")->addComponent<eng::AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_FALSE(src->isPlaying());
    src->setClip("Audio/crash");
    src->play();
    src->play(); // a replay restarts, it does not stack
    EXPECT_EQ(audio().playingClips(), std::vector<std::string>{"Audio/crash"});
}

TEST_F(AudioTest, OpensTheDeviceOnceWithAFallbackDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio().openDevice());
    EXPECT_FALSE(audio().driver().empty());
    auto voice = audio().play("Audio/engine", 0.5f, true);
    EXPECT_TRUE(audio().isPlaying(voice));
    audio().stop(voice);
    EXPECT_FALSE(audio().isPlaying(voice));
    // The first runtime still holds the device, so a second one is refused.
    auto other = testing_support::makeTestRuntime();
    EXPECT_FALSE(other->service<eng::Audio>().openDevice());
    rt->shutdown();
    // Shutdown closes the device but leaves the runtime object in place, so the service can still
    // be queried until TearDown.
    EXPECT_FALSE(audio().deviceOpen());
}

// The music of a scene that started before the first touch opened the device
// is heard once it opens; so is a clip first asked for before then.
TEST_F(AudioTest, VoicesFromBeforeTheDeviceOpenedAreHeardOnceItOpens) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto music = audio().play("Audio/engine", 0.5f, true);
    audio().play("Audio/crash", 1.f, false); // over by the time anyone could hear it
    ASSERT_TRUE(audio().openDevice());
    EXPECT_TRUE(audio().isPlaying(music));
    // Channel -1 makes SDL_mixer count all playing channels. No frame has run since the crash was
    // requested, so it is opening the device that drops the one-shot, not its 0.5 seconds running
    // out.
    EXPECT_EQ(Mix_Playing(-1), 1) << "the loop alone came back";
    auto crash = audio().play("Audio/crash", 1.f, false);
    EXPECT_TRUE(audio().isPlaying(crash));
    EXPECT_EQ(Mix_Playing(-1), 2);
    rt->shutdown();
}

} // namespace
