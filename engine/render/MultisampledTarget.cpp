/*
 * Owns a framebuffer with multisampled colour and depth renderbuffers, whose storage is remade
 * when begin() is given a size other than the last one. begin() and finish() bracket the drawing,
 * and both follow complete_, the outcome of the last allocation. After a refusal begin() binds
 * framebuffer 0 and finish() does nothing, so the drawing lands on the window directly.
 */
#include "engine/render/MultisampledTarget.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace quenzo::engine {

namespace {

constexpr GLsizei kSamples = 4;

}  // namespace

// Needs a current GL context. This only makes names; storage waits until a size is known.
MultisampledTarget::MultisampledTarget() {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
}

MultisampledTarget::~MultisampledTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

bool MultisampledTarget::allocate(PixelSize size) {
    // Recorded before the outcome is known, so a refused size is neither retried nor logged again
    // until the size changes.
    size_ = size;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Colour and depth must share one sample count, or the framebuffer is incomplete.
    const GLsizei samples = std::min<GLsizei>(kSamples, most);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.width, size.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.width,
                                     size.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    complete_ = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete_) {
        Log::warning("[render] no {}x multisampled picture of {}x{} ({:#x}); drawing unsmoothed",
                     samples, size.width, size.height, status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return complete_;
}

bool MultisampledTarget::begin(PixelSize size) {
    if (!(size == size_)) {
        return allocate(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, complete_ ? framebuffer_ : 0);
    return complete_;
}

void MultisampledTarget::finish() {
    if (!complete_) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample resolve cannot scale, hence equal rectangles. Depth is not copied, so later
    // drawing cannot be tested against the scene's depth.
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace quenzo::engine
