#include "support/TempDir.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "replay/GhostPath.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs check in a child process that an alarm ends after a few seconds, so
// that a call that would block for ever fails the test instead of hanging it.
// The child's exit status is check's result.
enum class Outcome { Passed, Failed, Hung };
Outcome inChild(const std::function<bool()>& check) {
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return Outcome::Hung;
    return WEXITSTATUS(status) == 0 ? Outcome::Passed : Outcome::Failed;
}

// Files under names the program reads or writes may be anything: a named
// pipe (with nobody at the other end) or an endless device is refused at
// once, and a call that returns at all is answered.
TEST(UnboundedInput, PipesAndDevicesAreRefusedWithoutWaiting) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"log file that is a pipe",
         [&] {
             eng::Log log;
             log.setEcho(false);
             return !log.openFile(fifo) && log.recent().size() == 1 &&
                    log.recent()[0].text.find("not opened") != std::string::npos;
         }},
        {"log sent to a device on purpose",
         [&] {
             eng::Log log;
             log.setEcho(false);
             return log.openFile("/dev/null");
         }},
        {"ghost file that is a pipe",
         [&] { return GhostPath::readFile(fifo).state == GhostPath::Loaded::State::Refused; }},
        {"input script that is a pipe",
         [&] {
             std::string error;
             return !eng::InputScript::load(fifo, error) && error.find("not a regular file") != std::string::npos;
         }},
        {"input script that never ends",
         [&] {
             std::string error;
             return !eng::InputScript::load("/dev/zero", error) &&
                    error.find("not a regular file") != std::string::npos;
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(inChild(c.check), Outcome::Passed) << c.what;
}

TEST(UnboundedInput, ALogFileAppendsAndAMissingScriptIsNamed) {
    testing_support::TempDir dir;
    {
        eng::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(dir.file("trundlo.log")));
        log.info("first");
    }
    {
        eng::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(dir.file("trundlo.log")));
        log.info("second");
    }
    FILE* f = fopen(dir.file("trundlo.log").c_str(), "r");
    ASSERT_TRUE(f);
    char buf[128] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    EXPECT_EQ(std::string(buf, n), "[info] first\n[info] second\n");
    std::string error;
    EXPECT_FALSE(eng::InputScript::load(dir.file("none.json"), error));
    EXPECT_NE(error.find("none.json: no such file"), std::string::npos) << error;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log is never written through a link planted under its name, and a
// text read from a file (a save's, say) cannot forge a line of its own.
TEST(UnboundedInput, TheLogFollowsNoLinkAndEscapesControlCharacters) {
    testing_support::TempDir dir, elsewhere;
    const std::string victim = elsewhere.file("precious.txt");
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, dir.file("trundlo.log"));
    {
        eng::Log log;
        log.setEcho(false);
        EXPECT_FALSE(log.openFile(dir.file("trundlo.log")));
        log.info("through the link?");
    }
    EXPECT_EQ(contentOf(victim), "keep me");
    std::filesystem::remove(dir.file("trundlo.log"));
    {
        eng::Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(dir.file("trundlo.log")));
        log.info("Time 638\n[error] save file lost\r\x1b[2J\t\x7f");
        EXPECT_EQ(log.recent().back().text, "Time 638\\n[error] save file lost\\r\\x1b[2J\\t\\x7f");
    }
    EXPECT_EQ(contentOf(dir.file("trundlo.log")), "[info] Time 638\\n[error] save file lost\\r\\x1b[2J\\t\\x7f\n");
}

// A log that grows past its size is begun again, the one before kept beside it.
TEST(UnboundedInput, TheLogIsRotatedAtItsSize) {
    testing_support::TempDir dir;
    const std::string path = dir.file("trundlo.log");
    std::ofstream(path) << std::string(size_t(eng::Log::kRotateBytes) + 10, 'o') << "\n";
    eng::Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(path));
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), size_t(eng::Log::kRotateBytes) + 11) << "rotated at the start";
    log.info("fresh");
    EXPECT_EQ(contentOf(path), "[info] fresh\n");
    const std::string line(1000, 'l');
    for (long i = 0; i < eng::Log::kRotateBytes / 1000 + 2; ++i) log.info(line);
    EXPECT_LT(std::filesystem::file_size(path), 20000u) << "rotated while writing";
    EXPECT_GE(std::filesystem::file_size(path + ".1"), size_t(eng::Log::kRotateBytes));
    EXPECT_EQ(contentOf(path + ".1").substr(0, 13), "[info] fresh\n");
}

} // namespace
