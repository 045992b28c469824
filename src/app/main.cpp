/*
 * Parses the command line and hands the options to runGame, whose result becomes the exit code;
 * options that do not parse give 2.
 */
#include "app/BenchReport.h"
#include "app/CommandLine.h"
#include "app/Game.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::BenchReport::markProcessStart();
    std::string error;
    auto options = app::parseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "trundlo: %s\n%s", error.c_str(), app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    return app::runGame(*options);
}
