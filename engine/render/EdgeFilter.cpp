#include "engine/render/EdgeFilter.h"

#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace quenzo::engine {

namespace {

// The filter's taps reach this far (in pixels) past the pixel they smooth.
constexpr int kReach = 5;
// Areas past this many in one call are left unfiltered (the renderer hands over a few).
constexpr std::size_t kMostAreas = 8;

// One triangle that covers the window, from the vertex index alone; the scissor keeps it to the
// filtered rectangle.
constexpr std::string_view kFilterVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The local contrast comes from the luma at the four corners between the pixel and its
// neighbours, each the mean of the four pixels that meet there; where it is low the pixel stays
// as it is. The nine pixels are read by plain fetches, which a software rasterizer does more
// cheaply than the four filtered lookups they replace. Across a steep step the pixel is blended
// along the edge's direction, and the wider blend is kept only while it stays within the
// corners' range.
constexpr std::string_view kFilterFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
float lumaAt(ivec2 pixel) {
    return dot(texelFetch(uPicture, pixel, 0).rgb, kLuma);
}
void main() {
    // The picture's edge pixels stand in for those past it, as a clamped lookup would.
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 low = max(pixel - 1, ivec2(0));
    ivec2 high = min(pixel + 1, textureSize(uPicture, 0) - 1);
    vec3 centre = texelFetch(uPicture, pixel, 0).rgb;
    float lumaM = dot(centre, kLuma);
    float below = lumaAt(ivec2(pixel.x, low.y));
    float above = lumaAt(ivec2(pixel.x, high.y));
    float left = lumaAt(ivec2(low.x, pixel.y));
    float right = lumaAt(ivec2(high.x, pixel.y));
    float lumaNW = 0.25 * (lumaAt(low) + below + left + lumaM);
    float lumaNE = 0.25 * (below + lumaAt(ivec2(high.x, low.y)) + lumaM + right);
    float lumaSW = 0.25 * (left + lumaM + lumaAt(ivec2(low.x, high.y)) + above);
    float lumaSE = 0.25 * (lumaM + right + above + lumaAt(high));
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    vec2 along = vec2((lumaSW + lumaSE) - (lumaNW + lumaNE), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.03125, 0.0078125);
    float scale = 1.0 / (min(abs(along.x), abs(along.y)) + reduce);
    along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 near = 0.5 * (texture(uPicture, vUv - along * (1.0 / 6.0)).rgb +
                       texture(uPicture, vUv + along * (1.0 / 6.0)).rgb);
    vec3 wide = near * 0.5 + 0.25 * (texture(uPicture, vUv - along * 0.5).rgb +
                                     texture(uPicture, vUv + along * 0.5).rgb);
    float lumaWide = dot(wide, kLuma);
    vec3 smoothed = lumaWide < lumaMin || lumaWide > lumaMax ? near : wide;
    bool even = lumaMax - lumaMin < max(0.0156, lumaMax * 0.063);
    fragColor = vec4(even ? centre : smoothed, 1.0);
}
)";

bool contains(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

}  // namespace

struct EdgeFilter::Gl {
    GLuint program = 0;
    GLint picture = -1, texel = -1;
    GLuint copy = 0;  // the window's picture, where the filter reads it
    GLuint emptyVao = 0;

    ~Gl() {
        glDeleteProgram(program);
        glDeleteTextures(1, &copy);
        glDeleteVertexArrays(1, &emptyVao);
    }
};

bool EdgeFilter::suits(std::string_view rendererName) {
    for (std::string_view software : {"llvmpipe", "softpipe", "swiftshader", "software"}) {
        if (contains(rendererName, software)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<EdgeFilter> EdgeFilter::create(std::string& error) {
    auto gl = std::make_unique<Gl>();
    gl->program = GlProgram::link(kFilterVertex, kFilterFragment, {}, error);
    if (gl->program == 0) {
        return nullptr;
    }
    gl->picture = glGetUniformLocation(gl->program, "uPicture");
    gl->texel = glGetUniformLocation(gl->program, "uTexel");
    glGenVertexArrays(1, &gl->emptyVao);
    glGenTextures(1, &gl->copy);
    glBindTexture(GL_TEXTURE_2D, gl->copy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return std::unique_ptr<EdgeFilter>(new EdgeFilter(std::move(gl)));
}

EdgeFilter::EdgeFilter(std::unique_ptr<Gl> gl) : gl_(std::move(gl)) {}

EdgeFilter::~EdgeFilter() = default;

void EdgeFilter::apply(PixelSize window, std::span<const PixelRect> areas) {
    // Each area clamped to the window: left, bottom, right, top.
    std::array<std::array<int, 4>, kMostAreas> clamped{};
    std::size_t count = 0;
    for (const PixelRect& area : areas) {
        const int left = std::max(area.x, 0);
        const int bottom = std::max(area.y, 0);
        const int right = std::min(area.x + area.width, window.width);
        const int top = std::min(area.y + area.height, window.height);
        if (right > left && top > bottom && count < clamped.size()) {
            clamped[count++] = {left, bottom, right, top};
        }
    }
    if (count == 0) {
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, gl_->copy);
    if (!(copySize_ == window)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, window.width, window.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        copySize_ = window;
    }
    // Only what the taps read: each rectangle and a margin around it, all before any is drawn
    // over. Read back and uploaded rather than copied inside GL: the software rasterizer copies
    // through a shader that it compiles anew in every process, tens of milliseconds on the
    // first frame.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [left, bottom, right, top] = clamped[i];
        const int copyLeft = std::max(left - kReach, 0);
        const int copyBottom = std::max(bottom - kReach, 0);
        const int copyWidth = std::min(right + kReach, window.width) - copyLeft;
        const int copyHeight = std::min(top + kReach, window.height) - copyBottom;
        const auto bytes =
            static_cast<std::size_t>(copyWidth) * static_cast<std::size_t>(copyHeight) * 4;
        if (staging_.size() < bytes) {
            staging_.resize(bytes);
        }
        glReadPixels(copyLeft, copyBottom, copyWidth, copyHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                     staging_.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, copyLeft, copyBottom, copyWidth, copyHeight, GL_RGBA,
                        GL_UNSIGNED_BYTE, staging_.data());
    }

    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(gl_->program);
    glUniform1i(gl_->picture, 0);
    glUniform2f(gl_->texel, 1.0f / static_cast<float>(window.width),
                1.0f / static_cast<float>(window.height));
    glBindVertexArray(gl_->emptyVao);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [left, bottom, right, top] = clamped[i];
        glScissor(left, bottom, right - left, top - bottom);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

}  // namespace quenzo::engine
