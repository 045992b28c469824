#include "support/DiskRecording.h"
#include "support/HudTestSupport.h"

#include "state/SoundSetting.h"
#include "vehicles/DriveScript.h"

#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using testing_support::DiskRecording;

namespace {

// A runtime in the touch profile whose sound goes to a recording, with the scene loaded after the device opened.
struct Recorded {
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    DiskRecording rec{*rt};
    explicit Recorded(const std::string& scene) {
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
        rt->service<eng::Device>().setScreenSize({1280.f, 720.f});
        if (rec.open()) rt->loadNow(scene);
    }
    std::vector<float> between(size_t from, size_t to, float skipSeconds = 0.15f) {
        return rec.samples(from + size_t(skipSeconds * DiskRecording::kRate), to);
    }
};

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
    for (int i = 0; i < 600 && truck->busSpeed < truck->TopSpeed; ++i) r.rt->frame(1.f / 60.f);
    ASSERT_GE(truck->busSpeed, truck->TopSpeed);
    size_t fastFrom = r.rec.mark();
    r.rec.play(0.6f);
    size_t fastTo = r.rec.mark();

    hud_test::Fingers f{*r.rt};
    f.down(1, hud_test::screenOf(*r.rt, "Hud/Controls/Horn", "Hud/Hud Camera"));
    size_t hornFrom = r.rec.mark();
    r.rec.play(0.6f);
    size_t hornTo = r.rec.mark();

    auto idle = r.between(idleFrom, idleTo), fast = r.between(fastFrom, fastTo), horn = r.between(hornFrom, hornTo);
    ASSERT_GT(idle.size(), 10000u);
    ASSERT_GT(fast.size(), 10000u);
    ASSERT_GT(horn.size(), 10000u);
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
        if (eng::SceneObject* truck = r.rt->find("Truck1")) truck->setActive(false); // the music alone
        r.rec.play(0.1f);
        size_t from = r.rec.mark();
        r.rec.play(0.5f);
        size_t to = r.rec.mark();
        float music = DiskRecording::rms(r.between(from, to));
        std::printf("%s: music at %.4f rms\n", scene, music);
        EXPECT_GT(music, 0.01f) << scene;

        EXPECT_FALSE(SoundSetting::toggle(*r.rt));
        EXPECT_EQ(r.rt->service<eng::Store>().get(key::Sound), 1);
        r.rec.play(0.1f);
        from = r.rec.mark();
        r.rec.play(0.4f);
        to = r.rec.mark();
        EXPECT_LT(DiskRecording::rms(r.between(from, to)), 0.0005f) << scene << " switched off";
    }
}

} // namespace
