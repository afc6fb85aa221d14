// promo-video: makes a promotion video in code (see PromoScene.h), for the game's default video
// under assets/ (./dev promo-video) and for test fixtures.
//
//   promo-video --out FILE [--size 360x640] [--seconds 5] [--fps 30] [--hue 0.58] [--seed 1]
#include "tools/promo-video/PromoVideoWriter.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

// Turns command-line options into a PromoVideoOptions, has PromoVideoWriter encode it to the given
// file, and prints the encoder used. The exit code is 2 for a malformed size, 1 when the video
// cannot be written, and CLI11's own code when the options do not parse.
int main(int argc, char** argv) {
    using quenzo::tools::PromoVideoOptions;
    using quenzo::tools::PromoVideoWriter;

    CLI::App app{"Makes a promotion video drawn in code (H.264 in MP4, silent)"};
    std::string out;
    std::string size = "360x640";
    PromoVideoOptions options;
    app.add_option("--out", out, "the MP4 to write")->required();
    app.add_option("--size", size, "WIDTHxHEIGHT in pixels, even")->capture_default_str();
    // The options are bound straight to the struct, so the header's defaults stand when one is
    // left out, and the help text shows them.
    app.add_option("--seconds", options.seconds, "length")->capture_default_str();
    app.add_option("--fps", options.fps, "frames a second")->capture_default_str();
    app.add_option("--hue", options.look.hue, "the sky's hue, 0 to 1")->capture_default_str();
    app.add_option("--seed", options.look.seed, "varies the colours and the swing")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    // Catches anything after the height: "360x640" converts two fields and passes, "360x640p"
    // converts three and "360" only one, so both are refused.
    char separator = 0;
    if (std::sscanf(size.c_str(), "%dx%d%c", &options.look.width, &options.look.height,
                    &separator) != 2) {
        std::cerr << "promo-video: --size is WIDTHxHEIGHT, e.g. 360x640\n";
        return 2;
    }
    std::string error;
    if (!PromoVideoWriter::write(out, options, error)) {
        std::cerr << "promo-video: " << error << '\n';
        return 1;
    }
    std::cout << "promo-video: wrote " << out << " (" << PromoVideoWriter::encoderName() << ")\n";
    return 0;
}
