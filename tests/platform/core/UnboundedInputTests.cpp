#include "support/TempDir.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <csignal>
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

} // namespace
