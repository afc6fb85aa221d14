// CommandLine: turns argv into Options, or into the message that refuses them.
//
// main calls parse() first, before anything is set up, so a bad option never starts a run.
// Checks everything that needs no file system: types, ranges, options that exclude or need each
// other. --help gives the usage text with exit code 0.
#pragma once

#include "app/Options.h"

#include <optional>
#include <string>

namespace quenzo {

class CommandLine {
public:
    // Exit code of a refused command line, whatever was wrong with it.
    static constexpr int kUsageError = 2;

    struct Result {
        std::optional<Options> options;  // none: stop with exitCode after printing message
        int exitCode = 0;
        std::string message;  // the usage text for --help, else what is wrong
    };

    static Result parse(int argc, const char* const* argv);
};

}  // namespace quenzo
