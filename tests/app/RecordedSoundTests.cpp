/*
 * Plays scenes into a recording and measures the samples, so that what a player would hear is
 * checked by numbers: loudness by rms, pitch by zero crossings, timbre by brightness, and clipping
 * by samples near full scale. A test marks a position, plays some time, marks again and measures
 * what lies between. Without the disk audio driver the tests skip.
 */
#include "support/DiskRecording.h"
#include "support/HudTestSupport.h"

#include "state/SoundSetting.h"
#include "vehicles/DriveScript.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testing_support::DiskRecording;

namespace {

// A runtime in the touch profile whose sound goes to a recording, with the scene loaded after the device opened.
struct Recorded {
    // Declared before the recording, which is built from it; members are made in this order and
    // destroyed in reverse.
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    DiskRecording rec{*rt};
    explicit Recorded(const std::string& scene, bool touch = true) {
        rt->service<eng::Input>().setProfile(touch ? eng::InputProfile::Touch : eng::InputProfile::DesktopHost);
        rt->service<eng::Device>().setPlatformCode(touch ? eng::platform::Android : eng::platform::DesktopHost);
        rt->service<eng::Device>().setScreenSize({1280.f, 720.f});
        // With no device the scene stays unloaded, so a test must pass SKIP_WITHOUT_DISK_AUDIO
        // before it looks for any object.
        if (rec.open()) rt->loadNow(scene);
    }
    // Leaves out the first skipSeconds after the mark, where the sound may still be changing from
    // what came before. Pass 0 when the onset itself matters.
    std::vector<float> between(size_t from, size_t to, float skipSeconds = 0.15f) {
        return rec.samples(from + size_t(skipSeconds * DiskRecording::kRate), to);
    }
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself.
#define SKIP_WITHOUT_DISK_AUDIO(r)                                                                                     \
    if (!(r).rec.open()) GTEST_SKIP() << "SDL's disk audio driver is not available"

TEST(RecordedSound, EnginePitchRisesWithSpeedAndTheHornIsHeard) {
    Recorded r("DuskDrive");
    SKIP_WITHOUT_DISK_AUDIO(r);
    r.rt->findAny("Hud/Music")->setActive(false); // the engine alone
    r.rec.play(0.2f);
    auto* truck = r.rt->find("Truck1")->getComponent<DriveScript>();
    size_t idleFrom = r.rec.mark();
    r.rec.play(0.6f);
    size_t idleTo = r.rec.mark();

    truck->accelerator = 1.f;
    // At most 600 frames, 10 s of game time, to reach top speed; this climb lies outside both
    // measured stretches.
    for (int i = 0; i < 600 && truck->speedKmh < truck->TopSpeed; ++i) r.rt->frame(1.f / 60.f);
    ASSERT_GE(truck->speedKmh, truck->TopSpeed);
    size_t fastFrom = r.rec.mark();
    r.rec.play(0.6f);
    size_t fastTo = r.rec.mark();

    hud_test::Fingers f{*r.rt};
    // The finger stays down, so the horn sounds through the whole stretch, on top of an engine
    // still at speed.
    f.down(1, hud_test::screenOf(*r.rt, "Hud/Controls/Horn", "Hud/Hud Camera"));
    size_t hornFrom = r.rec.mark();
    r.rec.play(0.6f);
    size_t hornTo = r.rec.mark();

    auto idle = r.between(idleFrom, idleTo), fast = r.between(fastFrom, fastTo), horn = r.between(hornFrom, hornTo);
    // Each stretch is 0.6 s less the 0.15 s skipped. The floor keeps the comparisons below from
    // resting on a nearly empty recording.
    ASSERT_GT(idle.size(), 10000u);
    ASSERT_GT(fast.size(), 10000u);
    ASSERT_GT(horn.size(), 10000u);
    // Zero crossings follow the pitch: a note played twice as fast crosses about twice as often.
    float idleRate = DiskRecording::crossingsPerSecond(idle), fastRate = DiskRecording::crossingsPerSecond(fast);
    std::printf("engine: %.0f crossings/s idle, %.0f at top speed; brightness %.4f engine, %.4f with the horn\n",
                idleRate, fastRate, DiskRecording::brightness(fast), DiskRecording::brightness(horn));
    EXPECT_GT(DiskRecording::rms(idle), 0.01f) << "the engine is heard at idle";
    EXPECT_GT(fastRate, 1.6f * idleRate) << "the engine note rises with speed";
    EXPECT_GT(DiskRecording::brightness(horn), 2.f * DiskRecording::brightness(fast)) << "the horn is heard";
}

TEST(RecordedSound, MusicPlaysInTheMenuAndTheLevelAndTheSwitchSilencesIt) {
    for (const char* scene : {"Main Menu", "DuskDrive"}) {
        Recorded r(scene);
        SKIP_WITHOUT_DISK_AUDIO(r);
        // The lookup may find nothing, as in a scene without a truck, hence the test.
        if (eng::SceneObject* truck = r.rt->find("Truck1")) truck->setActive(false); // the music alone
        r.rec.play(0.1f);
        size_t from = r.rec.mark();
        r.rec.play(0.5f);
        size_t to = r.rec.mark();
        float music = DiskRecording::rms(r.between(from, to));
        std::printf("%s: music at %.4f rms\n", scene, music);
        EXPECT_GT(music, 0.01f) << scene;

        // toggle returns the new state, here off, while the store keeps the opposite sense: 1
        // means silent.
        EXPECT_FALSE(SoundSetting::toggle(*r.rt));
        EXPECT_EQ(r.rt->service<eng::Store>().get(key::Sound), 1);
        // Together with the 0.15 s that between() skips, this gives the music a quarter of a
        // second to die away.
        r.rec.play(0.1f);
        from = r.rec.mark();
        r.rec.play(0.4f);
        to = r.rec.mark();
        EXPECT_LT(DiskRecording::rms(r.between(from, to)), 0.0005f) << scene << " switched off";
    }
}

// Share of samples at full scale.
float clipped(const std::vector<float>& s) {
    // Each comparison adds 0 or 1. The limit sits just under 1 so that rounding in the recording
    // does not hide a clipped sample.
    size_t n = 0;
    for (float v : s) n += std::abs(v) >= 0.999f;
    return s.empty() ? 0.f : float(n) / float(s.size());
}

// Counts how often the clip is listed among those playing, so a clip on three voices has to appear
// three times.
int voicesOf(eng::Runtime& rt, const std::string& clip) {
    auto clips = rt.service<eng::Audio>().playingClips();
    return int(std::count(clips.begin(), clips.end(), clip));
}

// Holding "up" from a standstill to 60 on the straight of the first level:
// the tyres roll with the road, so there is no screech, no mark and no clipping.
TEST(RecordedSound, AStraightStartNeitherScreechesNorClips) {
    // The desktop profile, because the truck is driven by a key here.
    Recorded r("Level1", false);
    SKIP_WITHOUT_DISK_AUDIO(r);
    r.rec.play(1.f); // the look at the load, then the truck is the player's
    auto* truck = r.rt->find("Truck1")->getComponent<DriveScript>();
    auto& in = r.rt->service<eng::Input>();
    size_t from = r.rec.mark();
    in.feedKey(eng::keys::Up, true);
    int skidVoices = 0;
    size_t marks = 0;
    for (int i = 0; i < 1200 && truck->speedKmh < 60.f; ++i) {
        // Recorded one frame at a time so that voices and marks are looked at after each step; a
        // short screech would be missed by a single look at the end.
        r.rec.play(1.f / 60.f);
        skidVoices = std::max(skidVoices, voicesOf(*r.rt, "Audio/skid"));
        // Adds up over the frames, so one mark that lasts ten frames counts ten. Only zero has a
        // clear meaning.
        for (auto& o : r.rt->objects()) marks += o->name() == "Mark" && !o->destroyed();
    }
    size_t to = r.rec.mark();
    in.feedKey(eng::keys::Up, false);
    // Shows that the loop ended by reaching the speed and not by running out of its 1200 frames,
    // 20 s.
    ASSERT_GE(truck->speedKmh, 60.f);
    auto start = r.between(from, to);
    std::printf("straight start: rms %.3f, %.4f%% clipped, %d skid voices, %zu marks\n", DiskRecording::rms(start),
                100.f * clipped(start), skidVoices, marks);
    EXPECT_EQ(skidVoices, 0);
    EXPECT_EQ(marks, 0u);
    EXPECT_EQ(clipped(start), 0.f);
}

// Far more sounds at once than a level ever makes: a clip plays on a few
// voices at most and the mix stays under full scale.
TEST(RecordedSound, ACrowdOfLoudSoundsIsCappedAndNeverClips) {
    Recorded r("DuskDrive");
    SKIP_WITHOUT_DISK_AUDIO(r);
    auto& audio = r.rt->service<eng::Audio>();
    r.rec.play(0.3f);
    size_t from = r.rec.mark();
    // Twelve rounds 0.02 s apart start 24 sounds within about a quarter of a second, so they pile
    // up.
    for (int i = 0; i < 12; ++i) {
        audio.play("Audio/crash", 1.f, false);
        audio.play("Audio/horn", 1.f, true);
        r.rec.play(0.02f);
    }
    EXPECT_LE(voicesOf(*r.rt, "Audio/horn"), eng::Audio::kMaxVoicesPerClip);
    EXPECT_LE(voicesOf(*r.rt, "Audio/crash"), eng::Audio::kMaxVoicesPerClip);
    r.rec.play(0.5f);
    // Nothing is skipped, since the pile-up at the start is where clipping is likeliest.
    auto crowd = r.between(from, r.rec.mark(), 0.f);
    std::printf("crowd: rms %.3f, %.4f%% clipped, mix gain %.2f\n", DiskRecording::rms(crowd), 100.f * clipped(crowd),
                audio.mixGain());
    // Guards against a mix that avoids clipping by falling silent.
    EXPECT_GT(DiskRecording::rms(crowd), 0.05f) << "still heard";
    EXPECT_EQ(clipped(crowd), 0.f);
}

// A crash is heard over the engine without drowning it.
TEST(RecordedSound, ACrashIsNotABlastOverTheEngine) {
    Recorded r("DuskDrive");
    SKIP_WITHOUT_DISK_AUDIO(r);
    r.rt->findAny("Hud/Music")->setActive(false);
    r.rec.play(0.5f);
    size_t from = r.rec.mark();
    r.rec.play(0.4f);
    // The engine alone, as the level to which the crash is compared.
    float engine = DiskRecording::rms(r.between(from, r.rec.mark(), 0.f));
    auto* truck = r.rt->find("Truck1");
    truck->getComponent<eng::AudioSource>()->playOneShot(truck->getComponent<DriveScript>()->crash);
    from = r.rec.mark();
    r.rec.play(0.3f);
    // Only the first 0.15 s are measured, though 0.3 s are recorded; a longer stretch would
    // average the hit with what follows it.
    float crash = DiskRecording::rms(r.rec.samples(from, from + size_t(0.15f * DiskRecording::kRate)));
    std::printf("crash: rms %.3f over the engine's %.3f\n", crash, engine);
    // With the engine at 0.10 rms, the engine and crash together must lie between 0.115 and 0.25.
    EXPECT_GT(crash, 1.15f * engine) << "heard";
    EXPECT_LT(crash, 2.5f * engine) << "not a blast";
}

} // namespace
