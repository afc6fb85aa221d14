/*
 * Turns two shader bodies into a linked GL program: each body gets a header for the kind of GL in
 * use and is compiled on its own, then both are attached and linked. A failed compile or link puts
 * GL's log in error, deletes the shaders or program made so far and yields 0; success leaves error
 * as it was. A GL context must be current throughout.
 */
#include "engine/render/GlProgram.h"

#include <algorithm>

namespace quenzo::engine {

namespace {

std::string withVersion(std::string_view body) {
    // GLSL wants the version line ahead of all other code, and ES fragment shaders have no default
    // float precision, so the header sets one.
    std::string source = GlProgram::desktop()
                             ? "#version 330 core\n"
                             : "#version 300 es\nprecision highp float;\nprecision "
                               "mediump int;\n";
    source += body;
    return source;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null, and an empty log reports 0, so at least one
    // byte is kept.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

GLuint compile(GLenum kind, std::string_view body, std::string& error) {
    const std::string source = withVersion(body);
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader compile: " + shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint GlProgram::link(std::string_view vertexBody, std::string_view fragmentBody,
                       std::initializer_list<const char*> attributes, std::string& error) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexBody, error);
    if (vertex == 0) {
        return 0;
    }
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    GLuint slot = 0;
    for (const char* name : attributes) {
        // A binding takes effect at the next link, so this has to come before glLinkProgram.
        glBindAttribLocation(program, slot++, name);
    }
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        error = "shader link: " + text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlProgram::desktop() {
    static const bool desktop = epoxy_is_desktop_gl();
    return desktop;
}

}  // namespace quenzo::engine
