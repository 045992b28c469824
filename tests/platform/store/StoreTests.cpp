#include "support/AllocationFault.h"
#include "support/FileFaults.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::FileFault;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Gives an empty string when the file can't be opened, and reads in binary so that saves can be
// compared byte for byte.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the whole text is in the
// file when this returns.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Finds the files that a load has moved out of the way. Directory order is unspecified, so callers
// must expect a single file or sort the result.
std::vector<std::string> damagedFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().string());
    return out;
}

// One name under each of the three types.
constexpr eng::StoreKey<int32_t> kInt{"k"};
constexpr eng::StoreKey<float> kFloat{"k"};
constexpr eng::StoreKey<std::string> kText{"k"};

// A text is not a key, and a value does not convert to another key's type.
template <class S>
concept TakesName = requires(S& s) {
    // The call has to depend on S: then one that does not compile makes the concept false, where
    // naming eng::Store here would stop the build.
    s.get("Level");
};
template <class S>
concept TakesNameForWrite = requires(S& s) {
    s.set("Level", 1);
};
template <class S>
concept ConvertsValue = requires(S& s) {
    s.set(key::cam, 1.5f);
};
template <class S>
concept WritesNumberAsText = requires(S& s) {
    s.set(key::GameOver, 1);
};
// Checked while compiling, so the test program fails to build as soon as one of these calls
// becomes possible.
static_assert(!TakesName<eng::Store> && !TakesNameForWrite<eng::Store>);
static_assert(!ConvertsValue<eng::Store> && !WritesNumberAsText<eng::Store>);

// Each case acts on a fresh Store with no file and then reads the name "k" under all three types.
// A name holds one value of one type: the last write decides it, and reading it as another type
// gives 0, 0.f or an empty text.
TEST(Store, ContractTable) {
    struct Case {
        const char* what;
        std::function<void(eng::Store&)> act;
        int32_t i;
        float f;
        std::string s;
        bool exists;
    };
    const Case cases[] = {
        {"absent", [](eng::Store&) {}, 0, 0.f, "", false},
        {"int", [](eng::Store& s) { s.set(kInt, -7); }, -7, 0.f, "", true},
        {"float", [](eng::Store& s) { s.set(kFloat, 2.5f); }, 0, 2.5f, "", true},
        {"text", [](eng::Store& s) { s.set(kText, "Crash"); }, 0, 0.f, "Crash", true},
        {"int replaced by text",
         [](eng::Store& s) {
             s.set(kInt, 3);
             s.set(kText, "12");
         },
         0, 0.f, "12", true},
        {"text replaced by float",
         [](eng::Store& s) {
             s.set(kText, "a");
             s.set(kFloat, 1.f);
         },
         0, 1.f, "", true},
        {"float replaced by int",
         [](eng::Store& s) {
             s.set(kFloat, 1.f);
             s.set(kInt, 9);
         },
         9, 0.f, "", true},
        {"keys are case-sensitive", [](eng::Store& s) { s.set(eng::StoreKey<int32_t>{"K"}, 1); }, 0, 0.f, "", false},
        {"delete all",
         [](eng::Store& s) {
             s.set(kInt, 1);
             // A second name, so that the case covers more than the key read below.
             s.set(eng::StoreKey<std::string>{"j"}, "x");
             s.deleteAll();
         },
         0, 0.f, "", false},
        {"write after delete all",
         [](eng::Store& s) {
             s.set(kInt, 1);
             s.deleteAll();
             s.set(kInt, 2);
         },
         2, 0.f, "", true},
    };
    for (const Case& c : cases) {
        eng::Store s;
        c.act(s);
        EXPECT_EQ(s.get(kInt), c.i) << c.what;
        EXPECT_EQ(s.get(kFloat), c.f) << c.what;
        EXPECT_EQ(s.get(kText), c.s) << c.what;
        // Presence goes by name and not by type, so the float and text cases expect true although
        // the int key is asked.
        EXPECT_EQ(s.hasKey(kInt), c.exists) << c.what;
    }
}

// The two keys share one name with different types, so a write through either hides what the other
// wrote and its reader gets the default.
TEST(Store, TimeKeyCarriesEitherTypeAndEachReaderMeetsTheOther) {
    eng::Store s;
    s.set(key::TimeText, "638400000000000000");
    s.set(key::TimeInt, 42); // a level result written after the timer
    EXPECT_EQ(s.get(key::TimeText), "");
    EXPECT_EQ(s.get(key::TimeInt), 42);
    s.set(key::TimeText, "1");
    EXPECT_EQ(s.get(key::TimeInt), 0);
}

// Values that a save must bring back exactly, bit for bit.
void fillTricky(eng::Store& s) {
    s.set(eng::StoreKey<int32_t>{"min"}, std::numeric_limits<int32_t>::min());
    s.set(eng::StoreKey<int32_t>{"max"}, std::numeric_limits<int32_t>::max());
    s.set(eng::StoreKey<float>{"tenth"}, 0.1f);
    s.set(eng::StoreKey<float>{"negzero"}, -0.f);
    // The smallest positive float, which turns into zero if denormals are lost on the way through
    // the file.
    s.set(eng::StoreKey<float>{"denormal"}, std::numeric_limits<float>::denorm_min());
    s.set(eng::StoreKey<float>{"big"}, std::numeric_limits<float>::max());
    s.set(eng::StoreKey<float>{"third"}, 1.f / 3.f);
    s.set(eng::StoreKey<float>{"inf"}, std::numeric_limits<float>::infinity());
    // A NaN with extra bits set in its payload; writing it merely as "not a number" would lose
    // them.
    s.set(eng::StoreKey<float>{"nan"}, std::bit_cast<float>(0x7fc00123u));
    s.set(eng::StoreKey<std::string>{"empty"}, "");
    s.set(eng::StoreKey<std::string>{"chinese"}, "秒 \"quoted\" \\ \n");
    // The length is passed because the text contains a zero byte, at which a plain C string would
    // end after two of the four bytes.
    s.set(eng::StoreKey<std::string>{"bytes"}, std::string("\xff\xfe\0x", 4));
    // C3 announces a two-byte UTF-8 character, but 28 is no continuation byte, so the name can't
    // go into JSON as it is.
    s.set(eng::StoreKey<int32_t>{"\xc3\x28"}, 5); // a key that is not UTF-8
    s.set(eng::StoreKey<int32_t>{""}, 6);
}

// With equal sizes, finding each key of a in b is enough to show that the key sets match. A failed
// ASSERT leaves only this helper, not the test that called it.
void expectSame(const eng::Store& a, const eng::Store& b) {
    ASSERT_EQ(a.values().size(), b.values().size());
    for (auto& [key, v] : a.values()) {
        auto it = b.values().find(key);
        ASSERT_NE(it, b.values().end()) << key;
        // The type is compared first, since std::get below would throw on a different one.
        ASSERT_EQ(v.index(), it->second.index()) << key;
        // Floats are compared by their bits: with == a NaN would differ from itself and -0 would
        // equal 0.
        if (auto* f = std::get_if<float>(&v))
            EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(it->second))) << key;
        else EXPECT_EQ(v, it->second) << key;
    }
}

TEST(Store, SaveAndReloadBringsBackEveryValueExactly) {
    TempDir dir;
    eng::Store a;
    a.setFile(dir.file("save.json"));
    fillTricky(a);
    ASSERT_TRUE(a.flush());
    EXPECT_FALSE(a.dirty());
    eng::Store b;
    b.setFile(dir.file("save.json"));
    // An empty path here means that the load accepted the file.
    EXPECT_TRUE(b.setAside().empty());
    expectSame(a, b);
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "save.json") << "a temporary is left";
}

TEST(Store, DeleteAllIsSavedToo) {
    TempDir dir;
    {
        eng::Store a;
        a.setFile(dir.file("save.json"));
        a.set(key::Level, 3);
        a.flush();
        // This comes after the flush, so the file still holds Level 3 until the destructor writes
        // the emptied store.
        a.deleteAll();
    } // going away saves
    eng::Store b;
    b.setFile(dir.file("save.json"));
    EXPECT_TRUE(b.values().empty());
}

TEST(Store, FlushesOnRealTimeEvenWhilePaused) {
    TempDir dir;
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
    auto& store = rt->service<eng::Store>();
    store.setFile(dir.file("save.json"));
    rt->time().timeScale = 0.f;
    store.set(key::Level, 4);
    testing_support::runFrames(*rt, 110); // 1.83 s
    EXPECT_FALSE(fs::exists(dir.file("save.json")));
    // 125 frames in all make 2.08 s, so the timed save falls between 1.83 s and 2.08 s after the
    // change. Scaled time stands still throughout, which shows that the delay is not counted in
    // it.
    testing_support::runFrames(*rt, 15);
    EXPECT_FALSE(store.dirty());
    eng::Store reread;
    reread.setFile(dir.file("save.json"));
    EXPECT_EQ(reread.get(key::Level), 4);
}

TEST(Store, FlushesOnSceneChangeFocusLossAndQuit) {
    struct Case {
        const char* what;
        std::function<void(eng::Runtime&)> event;
    };
    const Case cases[] = {
        {"scene change", [](eng::Runtime& rt) { rt.loadFromText("u", R"({"objects":[]})", "U"); }},
        {"focus loss", [](eng::Runtime& rt) { rt.setFocus(false); }},
        {"quit", [](eng::Runtime& rt) { rt.shutdown(); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto rt = testing_support::makeTestRuntime();
        ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
        auto& store = rt->service<eng::Store>();
        store.setFile(dir.file("save.json"));
        store.set(key::GameOver, "TimeUp");
        // One frame is far too short for the timed save, so the store must still be dirty here;
        // otherwise the event below would prove nothing.
        rt->frame(1.f / 60.f);
        EXPECT_TRUE(store.dirty()) << c.what;
        c.event(*rt);
        EXPECT_FALSE(store.dirty()) << c.what;
        EXPECT_NE(readFile(dir.file("save.json")).find("TimeUp"), std::string::npos) << c.what;
    }
}

TEST(Store, DamagedSaveIsSetAsideReportedOnceAndTheGameStartsFresh) {
    // The pattern for the damaged texts. Dropping its last 9 characters cuts it off inside the
    // entry, just before the word int.
    const std::string good = R"({"format":1,"entries":[{"key":"Level","int":3}]})";
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "this is not a save"},
        {"empty file", ""},
        {"truncated", good.substr(0, good.size() - 9)},
        {"wrong type", R"({"format":1,"entries":[{"key":"Level","int":"3"}]})"},
        {"two values", R"({"format":1,"entries":[{"key":"Level","int":3,"text":"3"}]})"},
        {"int out of range", R"({"format":1,"entries":[{"key":"Level","int":4294967296}]})"},
        {"no format", R"({"entries":[]})"},
        {"other format", R"({"format":99,"entries":[]})"},
        {"bad hex", R"({"format":1,"entries":[{"keyHex":"zz","int":1}]})"},
        {"an array", "[1,2,3]"},
        {"too large", R"({"format":1,"entries":[{"key":"big","text":")" + std::string(1100000, 'x') + "\"}]}"},
        {"nested too deep", R"({"format":1,"entries":[{"key":"Level","int":3,"x":)" + std::string(100000, '[') +
                                std::string(100000, ']') + "}]}"},
        // Floats spelled shorter than the writer spells them: it reads, but
        // would never save again.
        {"too large to save again",
         [] {
             // Six-digit numbers make every name distinct and every entry 31 characters long. With
             // the commas that is about 800000 bytes, which stays readable until each 1e-45 is
             // written out in the writer's longer form.
             std::string t = R"({"format":1,"entries":[)";
             for (int i = 0; i < 25000; ++i)
                 t += (i ? "," : "") + std::string(R"({"key":"k)") + std::to_string(100000 + i) + R"(","float":1e-45})";
             return t + "]}";
         }()},
    };
    for (const auto& [what, text] : cases) {
        TempDir dir;
        const std::string path = dir.file("save.json");
        writeFile(path, text);
        auto rt = testing_support::makeTestRuntime();
        auto& store = rt->service<eng::Store>();
        store.setFile(path);
        EXPECT_TRUE(store.values().empty()) << what;
        auto aside = damagedFiles(dir.path());
        // Fatal, because aside[0] is read next.
        ASSERT_EQ(aside.size(), 1u) << what;
        EXPECT_EQ(store.setAside(), aside[0]) << what;
        // Compared with the original text, since the set-aside file may be the only trace of the
        // player's progress.
        EXPECT_EQ(readFile(aside[0]), text) << what << ": the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(path)) << what;
        int lines = 0;
        for (auto& line : rt->log().recent())
            if (line.text.find("save file") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << what;
        // Moving the damaged file away frees the path, so saving works as usual and the next start
        // finds nothing wrong.
        store.set(key::Level, 1);
        ASSERT_TRUE(store.flush()) << what;
        eng::Store reread;
        reread.setFile(path);
        EXPECT_EQ(reread.get(key::Level), 1) << what;
        EXPECT_TRUE(reread.setAside().empty()) << what;
    }
}

TEST(Store, MissingFileIsAFirstRun) {
    TempDir dir;
    auto rt = testing_support::makeTestRuntime();
    auto& store = rt->service<eng::Store>();
    store.setFile(dir.file("save.json"));
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(damagedFiles(dir.path()).empty());
    // A first run is nothing to report, so even an information line would fail this.
    EXPECT_TRUE(rt->log().recent().empty());
}

TEST(Store, FailedFlushIsReportedOnceAndKeepsTheChanges) {
    TempDir dir;
    // A path that goes through a regular file can't be opened whatever the user's rights, so the
    // failure also happens when the tests run as root.
    writeFile(dir.file("blocker"), "a file where the save folder should be");
    auto rt = testing_support::makeTestRuntime();
    auto& store = rt->service<eng::Store>();
    store.setFile(dir.file("blocker/save.json"));
    store.set(key::TotalEarning, 900);
    EXPECT_FALSE(store.flush());
    // The second attempt fails in the same way and must not add another log line.
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.get(key::TotalEarning), 900);
    int errors = 0;
    for (auto& line : rt->log().recent()) errors += line.level == eng::LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

// A process that is killed at any moment, even in the middle of a flush,
// leaves a save that reads back as one of its complete flushes.
TEST(Store, KilledWhileSavingLeavesTheLastCompleteSave) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    // The child sends one byte through this pipe after its first flush. Without it the parent
    // might kill the child before there is a save at all.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        constexpr eng::StoreKey<int32_t> n{"n"};
        constexpr eng::StoreKey<std::string> check{"check"};
        eng::Store s;
        s.setFile(path);
        s.set(n, 1);
        // Always the text form of n and always flushed together with it, so a file with parts of
        // two states shows up as a mismatch.
        s.set(check, "1");
        s.flush();
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        // Keep saving bigger and bigger states until killed.
        for (int32_t i = 2;; ++i) {
            s.set(n, i);
            // 200 names in rotation with texts of 0 to 996 bytes keep the file's size changing, so
            // that the kill can fall at different points of a write.
            const std::string pad = "pad" + std::to_string(i % 200);
            s.set(eng::StoreKey<std::string>::dynamic(pad), std::string(size_t(i % 997), 'x'));
            s.set(check, std::to_string(i));
            s.flush();
        }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking for good.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    usleep(50 * 1000); // let it get well into its later saves
    // SIGKILL can't be caught, so the child gets no chance to finish a write or run a destructor.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure that the child was still saving when the signal came and had not ended by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    s.setFile(path);
    EXPECT_TRUE(s.setAside().empty()) << "the save was damaged";
    int32_t n = s.get(eng::StoreKey<int32_t>{"n"});
    // The first flush was complete before the byte was sent, so at least state 1 must be there.
    EXPECT_GE(n, 1);
    EXPECT_EQ(s.get(eng::StoreKey<std::string>{"check"}), std::to_string(n)) << "a save mixes two flushes";
}

// A folder entry that is not a regular file is never opened for reading
// (a named pipe would block the start for good): it is set aside like a
// damaged save, in one log line.
TEST(Store, ASaveThatIsNotARegularFileIsSetAside) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    auto rt = testing_support::makeTestRuntime();
    auto& store = rt->service<eng::Store>();
    store.setFile(path);
    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(damagedFiles(dir.path()).size(), 1u);
    // The pipe itself was renamed, which leaves the path free for the ordinary save made below.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(rt->log().recent().size(), 1u);
    EXPECT_NE(rt->log().recent()[0].text.find("not a regular file"), std::string::npos);
    store.set(key::Level, 2);
    EXPECT_TRUE(store.flush());
}

// Counts the log's recent lines at error level; the tests use it to show that a lasting failure is
// reported once.
int errorLines(eng::Runtime& rt) {
    int n = 0;
    for (auto& line : rt.log().recent()) n += line.level == eng::LogLevel::Error;
    return n;
}

// A save the system cannot open or read may hold the player's whole
// progress: it is neither set aside nor written over. The game says so once
// and plays on in memory.
TEST(Store, ASaveThatCannotBeReadIsLeftAloneAndTheGamePlaysInMemory) {
    const std::pair<FileFault::Call, int> faults[] = {
        {FileFault::Call::Open, EACCES}, {FileFault::Call::Open, EIO}, {FileFault::Call::Open, EMFILE},
        {FileFault::Call::Open, ENOMEM}, {FileFault::Call::Read, EIO}, {FileFault::Call::Read, ENOMEM},
        {FileFault::Call::Read, EACCES},
    };
    for (const auto& [call, error] : faults) {
        const std::string what =
            std::string(call == FileFault::Call::Open ? "open: " : "read: ") + std::strerror(error);
        TempDir dir;
        const std::string path = dir.file("save.json");
        {
            // No explicit flush: the destructor writes this save at the end of the block, before
            // any failure is set up.
            eng::Store s;
            s.setFile(path);
            s.set(key::Level, 5);
            s.set(key::TotalEarning, 4000);
        }
        const std::string saved = readFile(path);
        auto rt = testing_support::makeTestRuntime();
        ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
        auto& store = rt->service<eng::Store>();
        {
            // Lives only for the load, so the file can be read again afterwards. That is how the
            // test can tell a save left alone from one that was lost.
            FileFault fault(call, error, "save.json");
            store.setFile(path);
        }
        EXPECT_TRUE(store.values().empty()) << what;
        // The state that blocks later writes: the store has no idea what the file holds, so it
        // must not replace it.
        EXPECT_TRUE(store.inMemoryOnly()) << what;
        EXPECT_TRUE(store.setAside().empty()) << what;
        EXPECT_TRUE(damagedFiles(dir.path()).empty()) << what;
        // Playing on: progress is kept in memory, and every moment that saves passes.
        store.set(key::Level, 1);
        EXPECT_EQ(store.get(key::Level), 1) << what;
        // 200 frames are over 3 s, past the timed save. Focus loss, a scene change, a direct flush
        // and the shutdown follow, so each moment that normally saves is tried.
        testing_support::runFrames(*rt, 200);
        rt->setFocus(false);
        rt->loadFromText("u", R"({"objects":[]})", "U");
        store.flush();
        rt->shutdown();
        EXPECT_EQ(readFile(path), saved) << what << ": the save was written over";
        std::vector<std::string> said;
        for (auto& line : rt->log().recent())
            if (line.text.find("save") != std::string::npos) said.push_back(line.text);
        // One line for the failed load and none for the saves that were passed over; it has to
        // carry the system's own reason.
        ASSERT_EQ(said.size(), 1u) << what;
        EXPECT_NE(said[0].find(std::strerror(error)), std::string::npos) << said[0];
        EXPECT_EQ(errorLines(*rt), 1) << what;
        // Once the system reads it again, the progress is all there.
        eng::Store later;
        later.setFile(path);
        // The value from before the failure, not the 1 that was set while playing in memory.
        EXPECT_EQ(later.get(key::Level), 5) << what;
        EXPECT_EQ(later.get(key::TotalEarning), 4000) << what;
    }
}

// Memory running out at any large allocation of a load never escapes it and
// never costs the save: it says nothing about the file, which is loaded, or
// left where it is while the game plays in memory and says so. The save has
// entries enough that a parsed document's teardown would itself allocate.
TEST(Store, RunningOutOfMemoryWhileLoadingLosesNothing) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    {
        eng::Store s;
        s.setFile(path);
        s.set(key::Level, 5);
        s.set(key::GameOver, "LevelComplete");
        s.set(key::Rotatespeed, 0.5f);
        s.set(eng::StoreKey<std::string>{"notes"}, std::string(100000, 'n'));
        for (int i = 0; i < 3000; ++i) s.set(eng::StoreKey<int32_t>::dynamic("entry-" + std::to_string(i)), i);
    }
    const std::string saved = readFile(path);
    int inMemory = 0;
    for (long n = 1;; ++n) {
        writeFile(path, saved);
        auto rt = testing_support::makeTestRuntime();
        auto& store = rt->service<eng::Store>();
        long made = 0;
        {
            testing_support::AllocationFault fault(n, 4096);
            EXPECT_NO_THROW(store.setFile(path)) << "allocation " << n;
            made = fault.made();
        }
        if (made < n) { // the fault was never reached: a normal load
            EXPECT_EQ(store.get(key::Level), 5);
            break;
        }
        EXPECT_TRUE(damagedFiles(dir.path()).empty()) << "allocation " << n << ": the save was set aside";
        if (store.get(key::Level) == 5) continue;
        ++inMemory;
        EXPECT_TRUE(store.values().empty()) << "allocation " << n << ": part of the save was loaded";
        EXPECT_TRUE(store.inMemoryOnly()) << "allocation " << n;
        ASSERT_FALSE(rt->log().recent().empty());
        EXPECT_NE(rt->log().recent().back().text.find("out of memory"), std::string::npos)
            << rt->log().recent().back().text;
        store.set(key::Level, 1);
        store.flush();
        EXPECT_EQ(readFile(path), saved) << "allocation " << n << ": the save was written over";
    }
    EXPECT_GT(inMemory, 5) << "the faults missed the load";
}

// A flush that fails at the last steps (flushing the temporary to disk,
// renaming it over the save) leaves the last complete save and no temporary,
// keeps the changes, and succeeds once the disk recovers.
TEST(Store, AFlushThatFailsKeepsTheLastSaveAndTriesAgain) {
    const std::pair<FileFault::Call, int> faults[] = {
        {FileFault::Call::Fsync, EIO},
        {FileFault::Call::Fsync, ENOSPC},
        {FileFault::Call::Rename, EIO},
        {FileFault::Call::Rename, EACCES},
    };
    for (const auto& [call, error] : faults) {
        const std::string what =
            std::string(call == FileFault::Call::Fsync ? "fsync: " : "rename: ") + std::strerror(error);
        TempDir dir;
        const std::string path = dir.file("save.json");
        auto rt = testing_support::makeTestRuntime();
        auto& store = rt->service<eng::Store>();
        store.setFile(path);
        store.set(key::Level, 2);
        // Puts a complete save in place first, so that there is something for the failing flush to
        // spoil.
        ASSERT_TRUE(store.flush());
        const std::string saved = readFile(path);
        store.set(key::Level, 3);
        {
            FileFault fault(call, error);
            EXPECT_FALSE(store.flush()) << what;
            // Tried twice under the same failure: the change stays pending each time, yet the log
            // gets a single error line.
            EXPECT_FALSE(store.flush()) << what;
        }
        EXPECT_EQ(readFile(path), saved) << what;
        EXPECT_TRUE(store.dirty()) << what;
        // The temporary is written in the save's own folder, so one left behind by a failed flush
        // would be listed here.
        for (auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename(), "save.json") << what << ": a temporary is left";
        EXPECT_EQ(errorLines(*rt), 1) << what;
        // Nothing is set again before this flush, so the 3 it writes must be the change kept from
        // the failed attempts.
        ASSERT_TRUE(store.flush()) << what;
        eng::Store reread;
        reread.setFile(path);
        EXPECT_EQ(reread.get(key::Level), 3) << what;
    }
}

// A damaged save that cannot be moved aside is not written over either.
TEST(Store, ADamagedSaveThatCannotBeMovedAsideIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    writeFile(path, "{\"format\":1,\"entr");
    auto rt = testing_support::makeTestRuntime();
    auto& store = rt->service<eng::Store>();
    {
        // Only renames that involve a ".damaged-" name fail. The damaged text then stays at the
        // save's own path, where an ordinary flush would replace it.
        FileFault fault(FileFault::Call::Rename, EROFS, ".damaged-");
        store.setFile(path);
    }
    // Being unable to move the file has the same result as being unable to read it: the store
    // keeps to memory.
    EXPECT_TRUE(store.inMemoryOnly());
    store.set(key::Level, 4);
    store.flush();
    EXPECT_EQ(readFile(path), "{\"format\":1,\"entr");
    EXPECT_EQ(errorLines(*rt), 1);
}

// Each damaged save is kept for the player to look at, but only the last few.
TEST(Store, OnlyTheLastFewDamagedSavesAreKept) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    for (int i = 0; i < 6; ++i) {
        writeFile(path, "damaged " + std::to_string(i));
        // A new Store each round stands for a new start of the game. It changes nothing, so its
        // destructor writes no file.
        eng::Store s;
        s.setFile(path);
        ASSERT_FALSE(s.setAside().empty());
        // Apart in time, as damaged starts are.
        fs::last_write_time(s.setAside(), fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
    }
    auto kept = damagedFiles(dir.path());
    ASSERT_EQ(kept.size(), eng::Store::kKeptSetAside);
    std::vector<std::string> texts;
    for (auto& f : kept) texts.push_back(readFile(f));
    std::sort(texts.begin(), texts.end());
    // Six starts leave the three youngest: file i is dated 10 - i hours back, so "damaged 0" is
    // the oldest at 10 hours and "damaged 5" the youngest at 5. The texts are sorted first because
    // directory order is arbitrary.
    EXPECT_EQ(texts, (std::vector<std::string>{"damaged 3", "damaged 4", "damaged 5"}));
    EXPECT_FALSE(fs::exists(path));
}

// Damaged saves set aside within one second rank by the order they were set
// aside in, whatever their files' own times say.
TEST(Store, DamagedSavesSetAsideTogetherKeepTheNewest) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    for (int i = 0; i < 6; ++i) {
        writeFile(path, "damaged " + std::to_string(i));
        // The earlier a save was damaged, the later it was last written.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(i));
        eng::Store s;
        s.setFile(path);
        ASSERT_FALSE(s.setAside().empty());
    }
    std::vector<std::string> texts;
    for (auto& f : damagedFiles(dir.path())) texts.push_back(readFile(f));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"damaged 3", "damaged 4", "damaged 5"}));
}

// Whatever the store writes, it reads back: a save too large to read is not
// written, and the last good one stays.
TEST(Store, TheWriterNeverProducesASaveTheReaderRefuses) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    constexpr size_t kReadable = eng::SaveFile::kMaxSaveBytes;
    for (size_t slack : {size_t(200), size_t(40), size_t(0)}) {
        eng::Store a;
        a.setFile(path);
        a.set(key::Level, 7);
        ASSERT_TRUE(a.flush());
        constexpr eng::StoreKey<std::string> big{"big"};
        a.set(big, std::string(kReadable - slack, 'x'));
        bool written = a.flush();
        eng::Store b;
        b.setFile(path);
        EXPECT_TRUE(b.setAside().empty()) << slack << ": its own save was refused";
        EXPECT_EQ(b.get(key::Level), 7) << slack;
        EXPECT_EQ(b.hasKey(big), written) << slack;
        if (!b.setAside().empty()) fs::rename(b.setAside(), path);
        a.deleteAll();
    }
}

// A save that holds nearly the largest file the reader takes, written by
// hand, is refused at load: its values could never be saved again.
TEST(Store, ASaveNearTheLargestFileIsRefusedAtLoad) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    const std::string prefix = R"({"format":1,"entries":[{"key":"Level","int":1},{"key":"big","text":")";
    const std::string nearlyFull = prefix + std::string(eng::SaveFile::kMaxBytes - 200 - prefix.size(), 'x') + "\"}]}";
    writeFile(path, nearlyFull);
    eng::Store s;
    s.setFile(path);
    EXPECT_TRUE(s.values().empty());
    ASSERT_FALSE(s.setAside().empty());
    EXPECT_EQ(readFile(s.setAside()), nearlyFull);
}

// Two instances of the game saving into one folder never spoil each other's writes.
TEST(Store, TwoWritersOfOneSaveDoNotFailEachOther) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    // Runs in a forked child and ends in _exit, so it never returns into the test framework's copy
    // in that process. The exit code is the only thing it reports.
    auto writer = [&](int id) {
        eng::Store s;
        s.setFile(path);
        int failures = 0;
        for (int i = 0; i < 300; ++i) {
            const std::string name = "writer" + std::to_string(id);
            // Each child changes a name of its own, but a flush writes that process's whole store,
            // so whichever renames last decides the file's contents.
            s.set(eng::StoreKey<int32_t>::dynamic(name), i);
            failures += !s.flush();
        }
        _exit(failures == 0 ? 0 : 1);
    };
    pid_t a = fork();
    if (a == 0) writer(1);
    pid_t b = fork();
    if (b == 0) writer(2);
    for (pid_t child : {a, b}) {
        int status = 1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a flush failed";
    }
    eng::Store s;
    s.setFile(path);
    // Only that the file is whole is checked, not whose values it holds.
    EXPECT_TRUE(s.setAside().empty());
}

// A changed byte anywhere in the save is found, the file set aside; a save
// from before checksums still loads.
TEST(Store, ACorruptedSaveIsDetectedAndAnOldOneStillLoads) {
    TempDir dir;
    const std::string path = dir.file("save.json");
    {
        eng::Store s;
        s.setFile(path);
        s.set(key::UnlockedLevel, 1);
        s.set(key::TotalEarning, 12345);
        s.set(key::GameOver, "Crash");
        ASSERT_TRUE(s.flush());
    }
    const std::string good = readFile(path);
    // Each edit leaves well-formed JSON with values of the right types, so nothing but the
    // checksum can show that something changed.
    const std::pair<std::string, std::string> edits[] = {
        {"\"UnlockedLevel\"", "\"UnlockedLevels\""},
        {"12345", "12346"},
        {"Crash", "Cbash"},
        {"\"int\":1,", "\"int\":3,"},
    };
    for (const auto& [from, to] : edits) {
        std::string bad = good;
        auto at = bad.find(from);
        // Without this a pattern missing from the file would leave the save unchanged and the case
        // would test nothing.
        ASSERT_NE(at, std::string::npos) << from << " in " << good;
        bad.replace(at, from.size(), to);
        writeFile(path, bad);
        auto rt = testing_support::makeTestRuntime();
        auto& s = rt->service<eng::Store>();
        s.setFile(path);
        EXPECT_TRUE(s.values().empty()) << to;
        EXPECT_FALSE(s.setAside().empty()) << to;
        ASSERT_EQ(rt->log().recent().size(), 1u) << to;
        EXPECT_NE(rt->log().recent()[0].text.find("checksum"), std::string::npos) << rt->log().recent()[0].text;
        // Clears the set-aside copy so that it does not pile up over the rounds.
        fs::remove(s.setAside());
    }
    // Every bit of the file matters.
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string bad = good;
            // Flips a single bit: with bit 1 the character '1' (0x31) becomes '3' (0x33), still a
            // valid digit. Decoding in memory keeps the eight tries for each byte quick.
            bad[i] = char(bad[i] ^ (1 << bit));
            eng::Store::Values out;
            std::string why;
            EXPECT_FALSE(eng::SaveFile::decode(bad, out, why)) << "byte " << i << " bit " << bit << ": " << bad;
        }
    // There is no checksum in this text, and a missing one must not be taken for damage.
    writeFile(path, R"({"format":1,"entries":[{"key":"Level","int":3},{"key":"TotalEarning","int":900}]})");
    eng::Store old;
    old.setFile(path);
    EXPECT_EQ(old.get(key::Level), 3);
    EXPECT_EQ(old.get(key::TotalEarning), 900);
}

// Values that change every frame stay in memory: driving alone never writes
// the save; a change of progress, and the moments the store always saves, do.
TEST(Store, SessionKeysAreNotSavedAndDoNotCauseWrites) {
    TempDir dir;
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
    auto& store = rt->service<eng::Store>();
    store.setFile(dir.file("save.json"));
    // 300 frames are 5 s, well past the delay after which a pending change is saved, so any write
    // caused by this key would have happened.
    for (int i = 0; i < 300; ++i) {
        store.set(key::Rotatespeed, float(i));
        rt->frame(1.f / 60.f);
    }
    EXPECT_FALSE(fs::exists(dir.file("save.json")));
    // The value is held like any other while the game runs; only the file goes without it.
    EXPECT_EQ(store.get(key::Rotatespeed), 299.f);
    store.set(key::UnlockedLevel, 2);
    // 130 frames are 2.17 s, enough for the timed save that the progress key set off.
    testing_support::runFrames(*rt, 130);
    EXPECT_FALSE(store.dirty());
    const std::string saved = readFile(dir.file("save.json"));
    EXPECT_NE(saved.find("UnlockedLevel"), std::string::npos);
    // The file was written while the store held this key, so it was left out of the save and not
    // merely absent.
    EXPECT_EQ(saved.find("Rotatespeed"), std::string::npos);
    store.set(key::UnlockedLevel, 3);
    rt->time().timeScale = 0.f; // the pause menu opens
    rt->frame(1.f / 60.f);
    EXPECT_FALSE(store.dirty()) << "pausing saves at once";
}

// A write of what the store already holds is no change: nothing becomes
// pending and the save file is not rewritten. A new type or bit pattern is a change.
TEST(Store, WritingAnEqualValueChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(eng::Store&)> first, again;
        // Whether repeating the second action should lead to a new save file.
        bool changes;
    };
    constexpr eng::StoreKey<float> f{"f"};
    // NaN is not equal to itself, so a store comparing with == would see a change in every frame.
    const float nan = std::bit_cast<float>(0x7fc00123u);
    const Case cases[] = {
        {"int", [](eng::Store& s) { s.set(kInt, 7); }, [](eng::Store& s) { s.set(kInt, 7); }, false},
        {"float", [&](eng::Store& s) { s.set(f, 0.25f); }, [&](eng::Store& s) { s.set(f, 0.25f); }, false},
        {"NaN", [&](eng::Store& s) { s.set(f, nan); }, [&](eng::Store& s) { s.set(f, nan); }, false},
        {"text", [](eng::Store& s) { s.set(kText, "Crash"); }, [](eng::Store& s) { s.set(kText, "Crash"); }, false},
        {"delete all of nothing", [](eng::Store& s) { s.deleteAll(); }, [](eng::Store& s) { s.deleteAll(); }, false},
        {"other value", [](eng::Store& s) { s.set(kInt, 7); }, [](eng::Store& s) { s.set(kInt, 8); }, true},
        {"other type", [](eng::Store& s) { s.set(kInt, 0); }, [](eng::Store& s) { s.set(kFloat, 0.f); }, true},
        {"zero and minus zero", [&](eng::Store& s) { s.set(f, 0.f); }, [&](eng::Store& s) { s.set(f, -0.f); }, true},
        {"delete all", [](eng::Store& s) { s.set(kInt, 1); }, [](eng::Store& s) { s.deleteAll(); }, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto rt = testing_support::makeTestRuntime();
        ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
        auto& store = rt->service<eng::Store>();
        store.setFile(dir.file("save.json"));
        store.set(key::Level, 1); // so that there is a save file from the start
        // Brings the store to its starting value and the flush puts it on disk, so what follows
        // measures the repeated action alone.
        c.first(store);
        ASSERT_TRUE(store.flush()) << c.what;
        struct stat before {};
        ASSERT_EQ(stat(dir.file("save.json").c_str(), &before), 0);
        // Every frame for five seconds, as a script writing its signal would.
        for (int i = 0; i < 300; ++i) {
            // Even where a change is expected, only the first repeat is one; from then on the
            // store already holds the value.
            c.again(store);
            rt->frame(1.f / 60.f);
        }
        // Losing focus saves whatever is pending, so a change that the timer had not yet written
        // would still show in the file.
        rt->setFocus(false);
        struct stat after {};
        ASSERT_EQ(stat(dir.file("save.json").c_str(), &after), 0);
        // A save is a new file renamed over the old one. Both exist for a moment, so they have
        // different inode numbers, and a changed number means a rewrite even if the bytes are
        // equal.
        EXPECT_EQ(after.st_ino != before.st_ino, c.changes) << c.what << ": the save was rewritten";
        EXPECT_FALSE(store.dirty()) << c.what;
    }
}

// A copy of the save kept elsewhere (the browser's storage) follows the
// write count: every write counts, also one of a change made and saved
// within one frame, as when a button both chooses and changes the scene.
TEST(Store, EveryWriteIsCountedAndNothingElse) {
    TempDir dir;
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[]})", "T"));
    auto& store = rt->service<eng::Store>();
    store.setFile(dir.file("save.json"));
    EXPECT_EQ(store.writes(), 0u);
    // Over 3 s with nothing pending: neither the timer nor the direct flush below may count as a
    // write.
    testing_support::runFrames(*rt, 200);
    store.flush();
    EXPECT_EQ(store.writes(), 0u) << "nothing to write";
    store.set(key::Truck, 2);
    rt->loadFromText("u", R"({"objects":[]})", "U"); // in the same frame
    EXPECT_EQ(store.writes(), 1u);
    // The value is already 2, so losing focus finds nothing to save and the count stays at 1.
    store.set(key::Truck, 2);
    rt->setFocus(false);
    EXPECT_EQ(store.writes(), 1u) << "an equal value is no change";
    {
        FileFault fault(FileFault::Call::Fsync, EIO);
        store.set(key::Truck, 3);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(store.writes(), 1u) << "a failed write";
    // Writes the 3 that the failed flush left pending, which brings the count from 1 to 2.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.writes(), 2u);
}

// A temporary left by a killed game is cleared at the next start; one
// another running game may be writing right now is left alone.
TEST(Store, TemporariesOfKilledWritesAreCleared) {
    TempDir dir;
    // Three files tell the rules apart: this one has the save's name and is an hour old, the
    // second has the name but was written just now, and the third is old but named after another
    // file.
    writeFile(dir.file("save.json.tmp-a1b2c3"), "{\"format\":1,\"ent");
    fs::last_write_time(dir.file("save.json.tmp-a1b2c3"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    writeFile(dir.file("save.json.tmp-d4e5f6"), "{\"format\":1,\"ent");
    writeFile(dir.file("other.tmp-a1b2c3"), "not ours");
    fs::last_write_time(dir.file("other.tmp-a1b2c3"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    eng::Store s;
    // The clearing is part of setFile, and it must meet both conditions, name and age, before it
    // removes a file.
    s.setFile(dir.file("save.json"));
    EXPECT_FALSE(fs::exists(dir.file("save.json.tmp-a1b2c3")));
    EXPECT_TRUE(fs::exists(dir.file("save.json.tmp-d4e5f6")));
    EXPECT_TRUE(fs::exists(dir.file("other.tmp-a1b2c3")));
}

} // namespace
