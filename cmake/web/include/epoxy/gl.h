// The browser build draws through WebGL2, which is OpenGL ES 3.0: its GL header under the name
// the renderer includes, and the two answers it asks the loader for.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}

inline int epoxy_gl_version() {
    return 30;
}

// ES has only the float form; the multisample switch is desktop GL's (ES multisamples through
// the context's attributes).
#define glClearDepth(depth) glClearDepthf(static_cast<GLfloat>(depth))
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
