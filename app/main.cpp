// quenzo: parse the command line, set the run up, run it, and report how it went.
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/RunHooks.h"
#include "app/Session.h"
#include "app/WallClock.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace quenzo;

    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message << '\n';
        } else {
            std::cerr << "quenzo: " << parsed.message << '\n';
        }
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;
    if (!options.headless) {
        std::cerr << "quenzo: window mode is not available yet; run with --headless\n";
        return 1;
    }

    RunHooks hooks;
    Session::Prepared prepared = Session::prepare(options, hooks);
    if (!prepared.session) {
        std::cerr << "quenzo: " << prepared.error << '\n';
        return CommandLine::kUsageError;
    }

    WallClock clock;
    HeadlessRunner runner(options.fps, HeadlessRunner::frameLimit(options), clock);
    prepared.session->run(runner);
    return 0;
}
