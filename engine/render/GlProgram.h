// GlProgram: compiles and links a GLSL program from sources written without a version line.
//
// The version line is chosen at load, so the same text serves GL 3.3 core and GLSL ES 3.0 (the
// phone and browser builds). Attribute slots are bound by name in the order given, so programs
// can share vertex layouts. Main thread (the GL thread) only.
#pragma once

#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace quenzo::engine {

class GlProgram {
public:
    // The program's name, or 0 with the compiler's or linker's words in `error`.
    static GLuint link(std::string_view vertexBody, std::string_view fragmentBody,
                       std::initializer_list<const char*> attributes, std::string& error);

    // Whether this run draws with desktop GL rather than GLES, asked of the first current context
    // and kept (every context of a run is of one kind): epoxy asks the dynamic loader each time,
    // which waits while another thread loads a library, and programs are built during play.
    static bool desktop();
};

}  // namespace quenzo::engine
