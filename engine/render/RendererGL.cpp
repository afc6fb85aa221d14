#include "engine/render/RendererGL.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/EdgeFilter.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/MultisampledTarget.h"
#include "engine/render/RowGradient.h"
#include "engine/render/ScreenAreas.h"
#include "engine/shared/CanvasFit.h"
#include "engine/shared/UiDrawList.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenzo::engine {

namespace {

// ---- Matrices (column-major, as GL reads them) ------------------------------------------------

struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += a.m[k * 4 + row] * b.m[column * 4 + k];
                }
                r.m[column * 4 + row] = sum;
            }
        }
        return r;
    }

    static Mat4 perspective(float fovYDegrees, float aspect, float near, float far) {
        const float f = 1.0f / std::tan(fovYDegrees * kPi / 360.0f);
        Mat4 r;
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (far + near) / (near - far);
        r.m[11] = -1.0f;
        r.m[14] = 2.0f * far * near / (near - far);
        return r;
    }

    // Translation * rotation * scale, the object's place in the world.
    static Mat4 fromPose(Vec3 position, Quat rotation, Vec3 scale) {
        const Vec3 x = rotation * Vec3{scale.x, 0, 0};
        const Vec3 y = rotation * Vec3{0, scale.y, 0};
        const Vec3 z = rotation * Vec3{0, 0, scale.z};
        Mat4 r;
        r.m = {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
               z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
        return r;
    }

    // The inverse of a rigid pose: the view matrix of a camera standing there.
    static Mat4 view(Vec3 position, Quat rotation) {
        const Quat inverse = rotation.conjugate();
        const Vec3 x = inverse * Vec3{1, 0, 0};
        const Vec3 y = inverse * Vec3{0, 1, 0};
        const Vec3 z = inverse * Vec3{0, 0, 1};
        const Vec3 t = inverse * -position;
        Mat4 r;
        r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
        return r;
    }
};

// The normal matrix of a pose: rotation times inverse scale, so non-uniform scales keep normals
// perpendicular to their surfaces.
std::array<float, 9> normalMatrix(Quat rotation, Vec3 scale) {
    auto inverse = [](float s) { return std::abs(s) > 1e-6f ? 1.0f / s : 0.0f; };
    const Vec3 x = rotation * Vec3{inverse(scale.x), 0, 0};
    const Vec3 y = rotation * Vec3{0, inverse(scale.y), 0};
    const Vec3 z = rotation * Vec3{0, 0, inverse(scale.z)};
    return {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

// ---- Shaders ------------------------------------------------------------------------------------

// Written once, without a version line (GlProgram adds it).
constexpr std::string_view kMeshVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
#ifdef MATTE
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vLight;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
#ifdef MATTE
    vLight = uAmbient + uLightColor * max(dot(normalize(vNormal), uToLight), 0.0);
#endif
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// A software rasterizer runs both sides of a branch and every sample, so each mesh is drawn by
// the variant that does only what its material needs: a texture lookup (an untextured mesh
// samples white, which changes nothing), the fade, and a matte surface's light worked out at
// its vertices. Variant bits:
constexpr int kTextured = 1;
constexpr int kFaded = 2;
constexpr int kMatte = 4;
constexpr int kMeshVariants = 8;
constexpr int kEveryFeature = kTextured | kFaded;

constexpr std::string_view kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
#ifdef MATTE
in vec3 vLight;
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFade;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv) * uColor;
#else
    vec4 texel = uColor;
#endif
#ifdef MATTE
    vec3 lit = texel.rgb * vLight;
#else
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, uToLight), 0.0);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    // The 32nd power by five squarings: a software rasterizer's pow is a logarithm and an
    // exponential per pixel.
    float highlight = max(dot(normal, normalize(uToLight + toEye)), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    float specular = highlight * 0.25;
    vec3 lit = texel.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * specular;
#endif
    float alpha = texel.a;
#ifdef FADED
    if (uFade.y > uFade.x) {
        alpha *= 1.0 - smoothstep(uFade.x, uFade.y, distance(vWorld.xz, uCameraPosition.xz));
    }
#endif
    fragColor = vec4(lit, alpha);
}
)";

constexpr std::string_view kUiVertex = R"(
in vec2 aPosition;
in vec4 aColor;
in vec2 aUv;
uniform vec4 uCanvasToClip;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition * uCanvasToClip.xy + uCanvasToClip.zw, 0.0, 1.0);
}
)";

// PLAIN: vertex colour alone, for quads without a texture and for pictures drawn as bands
// (RowGradient); a software rasterizer would otherwise filter a white texel on every pixel.
constexpr std::string_view kUiFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uFontAtlas;
out vec4 fragColor;
void main() {
#ifdef PLAIN
    fragColor = vColor;
#else
    vec4 texel = texture(uTexture, vUv);
    if (uFontAtlas != 0) {
        fragColor = vec4(vColor.rgb, vColor.a * min(texel.r, texel.a));
    } else {
        fragColor = vColor * texel;
    }
#endif
}
)";

// A mesh's bounding box in clip space: its eight corners under the model-view-projection.
struct ClipBox {
    std::array<std::array<float, 4>, 8> corners;

    ClipBox(const Mat4& modelViewProjection, Vec3 low, Vec3 high) {
        const std::array<float, 16>& m = modelViewProjection.m;
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            const float x = (corner & 1) != 0 ? high.x : low.x;
            const float y = (corner & 2) != 0 ? high.y : low.y;
            const float z = (corner & 4) != 0 ? high.z : low.z;
            for (std::size_t row = 0; row < 4; ++row) {
                corners[corner][row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
            }
        }
    }

    // Wholly beyond one side of the view (left, right, bottom, top, near or far), so nothing of
    // it can be seen.
    bool outsideView() const {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            bool allBelow = true;
            bool allAbove = true;
            for (const auto& c : corners) {
                allBelow = allBelow && c[axis] < -c[3];
                allAbove = allAbove && c[axis] > c[3];
            }
            if (allBelow || allAbove) {
                return true;
            }
        }
        return false;
    }

    // Grows `covered` (left, bottom, right, top in pixels) by the window rectangle that holds
    // the box; a box reaching behind the eye covers the window.
    void cover(PixelSize size, std::array<float, 4>& covered) const {
        const auto width = static_cast<float>(size.width);
        const auto height = static_cast<float>(size.height);
        for (const auto& c : corners) {
            if (c[3] < 1e-4f) {
                covered = {0.0f, 0.0f, width, height};
                return;
            }
            const float x = (c[0] / c[3] * 0.5f + 0.5f) * width;
            const float y = (c[1] / c[3] * 0.5f + 0.5f) * height;
            covered[0] = std::min(covered[0], x);
            covered[1] = std::min(covered[1], y);
            covered[2] = std::max(covered[2], x);
            covered[3] = std::max(covered[3], y);
        }
    }
};

// Cached GPU copies are dropped after this many frames without use.
constexpr uint64_t kEvictAfterFrames = 600;

}  // namespace

// ---- GPU state ----------------------------------------------------------------------------------

struct RendererGL::Gpu {
    struct MeshProgram {
        GLuint id = 0;
        bool tried = false;          // built, or failed to build
        uint64_t framePrepared = 0;  // the last frame its per-frame uniforms were set
        GLint model, viewProjection, normalMatrix, texture, color, toLight, lightColor, ambient,
            cameraPosition, fade;
    };
    // By variant bits; the one with every feature is built at start, the others on first use.
    std::array<MeshProgram, kMeshVariants> meshPrograms;
    struct UiProgram {
        GLuint id = 0;
        GLint canvasToClip, texture, fontAtlas;
    };
    UiProgram ui;       // samples the command's texture
    UiProgram uiPlain;  // vertex colour alone

    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        Vec3 low, high;  // the mesh's bounding box
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool mipmapped = false;
        bool opaque = true;  // every texel's alpha is 1
        uint64_t rowsCheckedVersion = ~uint64_t{0};
        std::vector<int> gradientRows;  // RowGradient::edgeRows; empty when not such a picture
    };

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    GLuint white = 0;
    // Meshes repeat their textures; the UI clamps them so edges never bleed.
    GLuint meshSampler = 0, uiSampler = 0;

    GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
    // Pictures drawn as bands of vertex colours (RowGradient): their own vertices, the quads'
    // index buffer shared.
    GLuint bandVao = 0, bandVertices = 0;
    std::size_t bandVertexCapacity = 0;
    std::vector<UiVertex> bands;
    std::size_t uiVertexCapacity = 0;  // in vertices
    std::size_t uiQuadCapacity = 0;
    std::vector<uint32_t> quadIndices;  // kept to refill the index buffer when it grows

    std::vector<MeshRenderer*> renderers;
    // This frame's meshes in view, in the order they are drawn.
    struct MeshDraw {
        MeshRenderer* renderer = nullptr;
        Mat4 model;
        std::array<float, 9> normals{};
        const GpuMesh* mesh = nullptr;
        GLuint texture = 0;
        int variant = 0;
        bool opaque = false;  // hides what lies behind it wholly
        float distance = 0;   // of its bounding box's centre from the eye
        std::size_t order = 0;
    };
    std::vector<MeshDraw> draws;
    uint64_t frame = 0;
    // How edges are smoothed: one of the two, or neither (drawn plainly).
    std::unique_ptr<MultisampledTarget> multisampled;
    std::unique_ptr<EdgeFilter> edgeFilter;
    // Areas apart by more than this many pixels are filtered apart.
    ScreenAreas filtered{24.0f};

    ~Gpu() {
        for (auto& [key, gpuMesh] : meshes) {
            release(gpuMesh);
        }
        for (auto& [key, texture] : textures) {
            glDeleteTextures(1, &texture.id);
        }
        glDeleteTextures(1, &white);
        glDeleteSamplers(1, &meshSampler);
        glDeleteSamplers(1, &uiSampler);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVertices);
        glDeleteBuffers(1, &uiIndices);
        glDeleteVertexArrays(1, &bandVao);
        glDeleteBuffers(1, &bandVertices);
        for (const MeshProgram& program : meshPrograms) {
            glDeleteProgram(program.id);
        }
        glDeleteProgram(ui.id);
        glDeleteProgram(uiPlain.id);
    }

    static void release(const GpuMesh& gpuMesh) {
        glDeleteVertexArrays(1, &gpuMesh.vao);
        glDeleteBuffers(1, &gpuMesh.vertices);
        glDeleteBuffers(1, &gpuMesh.indices);
    }

    bool build(std::string& error) {
        if (!buildMeshProgram(kEveryFeature, error)) {
            return false;
        }

        if (!buildUiProgram(ui, "", error) || !buildUiProgram(uiPlain, "#define PLAIN\n", error)) {
            return false;
        }

        const std::array<uint8_t, 4> whitePixel{255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     whitePixel.data());

        glGenSamplers(1, &meshSampler);
        glSamplerParameteri(meshSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(meshSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(meshSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(meshSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenSamplers(1, &uiSampler);
        glSamplerParameteri(uiSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(uiSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        glGenBuffers(1, &uiIndices);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVertices);
        describeUiVertices(uiVao, uiVertices);
        glGenVertexArrays(1, &bandVao);
        glGenBuffers(1, &bandVertices);
        describeUiVertices(bandVao, bandVertices);

        const GLenum status = glGetError();
        if (status != GL_NO_ERROR) {
            error = fmt::format("GL error {:#x} while setting up", status);
            return false;
        }
        return true;
    }

    static bool buildUiProgram(UiProgram& program, std::string_view defines, std::string& error) {
        std::string fragment(defines);
        fragment += kUiFragment;
        program.id = GlProgram::link(kUiVertex, fragment, {"aPosition", "aColor", "aUv"}, error);
        if (program.id == 0) {
            return false;
        }
        program.canvasToClip = glGetUniformLocation(program.id, "uCanvasToClip");
        program.texture = glGetUniformLocation(program.id, "uTexture");
        program.fontAtlas = glGetUniformLocation(program.id, "uFontAtlas");
        return true;
    }

    // UI vertices from `buffer` through `vao`, indexed by the shared quad indices.
    void describeUiVertices(GLuint vao, GLuint buffer) const {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, r)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
        glBindVertexArray(0);
    }

    // A UI texture's RowGradient edge rows (empty when it is not one colour along each row);
    // found once per version of its pixels.
    const std::vector<int>& gradientRows(const Texture& texture) {
        GpuTexture& entry = textures[&texture];
        entry.lastUsed = frame;
        if (entry.rowsCheckedVersion != texture.version()) {
            entry.rowsCheckedVersion = texture.version();
            entry.gradientRows = RowGradient::edgeRows(texture);
        }
        return entry.gradientRows;
    }

    bool buildMeshProgram(int variant, std::string& error) {
        MeshProgram& mesh = meshPrograms[static_cast<std::size_t>(variant)];
        mesh.tried = true;
        std::string defines = (variant & kTextured) != 0 ? "#define TEXTURED\n" : "";
        defines += (variant & kFaded) != 0 ? "#define FADED\n" : "";
        defines += (variant & kMatte) != 0 ? "#define MATTE\n" : "";
        const std::string vertex = defines + std::string(kMeshVertex);
        const std::string fragment = defines + std::string(kMeshFragment);
        mesh.id = GlProgram::link(vertex, fragment, {"aPosition", "aNormal", "aUv"}, error);
        if (mesh.id == 0) {
            return false;
        }
        mesh.model = glGetUniformLocation(mesh.id, "uModel");
        mesh.viewProjection = glGetUniformLocation(mesh.id, "uViewProjection");
        mesh.normalMatrix = glGetUniformLocation(mesh.id, "uNormalMatrix");
        mesh.texture = glGetUniformLocation(mesh.id, "uTexture");
        mesh.color = glGetUniformLocation(mesh.id, "uColor");
        mesh.toLight = glGetUniformLocation(mesh.id, "uToLight");
        mesh.lightColor = glGetUniformLocation(mesh.id, "uLightColor");
        mesh.ambient = glGetUniformLocation(mesh.id, "uAmbient");
        mesh.cameraPosition = glGetUniformLocation(mesh.id, "uCameraPosition");
        mesh.fade = glGetUniformLocation(mesh.id, "uFade");
        return true;
    }

    // The program for a variant, built on first use; the one with every feature (which draws
    // any material the same, a matte one with its faint highlight) when a variant cannot be built.
    MeshProgram& meshProgram(int variant) {
        MeshProgram& mesh = meshPrograms[static_cast<std::size_t>(variant)];
        if (!mesh.tried) {
            std::string error;
            if (!buildMeshProgram(variant, error)) {
                Log::warning("[render] mesh shader variant {} not built: {}", variant, error);
            }
        }
        return mesh.id != 0 ? mesh : meshPrograms[kEveryFeature];
    }

    GpuMesh& meshFor(const std::shared_ptr<const Mesh>& source) {
        GpuMesh& entry = meshes[source.get()];
        entry.lastUsed = frame;
        // An expired entry at this address belonged to a freed mesh: refill it.
        if (entry.vao != 0 && !entry.source.expired()) {
            return entry;
        }
        if (entry.vao == 0) {
            glGenVertexArrays(1, &entry.vao);
            glGenBuffers(1, &entry.vertices);
            glGenBuffers(1, &entry.indices);
        }
        entry.source = source;
        glBindVertexArray(entry.vao);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(source->vertices().size() * sizeof(MeshVertex)),
                     source->vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(source->indices().size() * sizeof(uint32_t)),
                     source->indices().data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        entry.indexCount = static_cast<GLsizei>(source->indices().size());
        entry.low = entry.high =
            source->vertices().empty() ? Vec3{} : source->vertices()[0].position;
        for (const MeshVertex& vertex : source->vertices()) {
            entry.low = {std::min(entry.low.x, vertex.position.x),
                         std::min(entry.low.y, vertex.position.y),
                         std::min(entry.low.z, vertex.position.z)};
            entry.high = {std::max(entry.high.x, vertex.position.x),
                          std::max(entry.high.y, vertex.position.y),
                          std::max(entry.high.z, vertex.position.z)};
        }
        return entry;
    }

    // Only textures on meshes are minified enough in perspective to need mipmaps; the UI samples
    // its textures without them (the font atlas is large, and its levels would be wasted work).
    // `opaque`, when given, tells whether every texel of the texture drawn is opaque.
    GLuint textureFor(const Texture* texture, bool mipmapped, bool* opaque = nullptr) {
        if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0 ||
            texture->rgba().size() <
                static_cast<std::size_t>(texture->width()) * texture->height() * 4) {
            return white;
        }
        GpuTexture& entry = textures[texture];
        entry.lastUsed = frame;
        if (entry.id != 0 && entry.version == texture->version()) {
            if (mipmapped && !entry.mipmapped) {
                glBindTexture(GL_TEXTURE_2D, entry.id);
                uploadSmallerLevels(*texture);
                entry.mipmapped = true;
            }
            if (opaque != nullptr) {
                *opaque = entry.opaque;
            }
            return entry.id;
        }
        if (entry.id == 0) {
            glGenTextures(1, &entry.id);
        }
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (entry.width == texture->width() && entry.height == texture->height()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA,
                            GL_UNSIGNED_BYTE, texture->rgba().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, texture->rgba().data());
        }
        if (mipmapped) {
            uploadSmallerLevels(*texture);
        }
        entry.mipmapped = mipmapped;
        entry.version = texture->version();
        entry.width = texture->width();
        entry.height = texture->height();
        entry.opaque = true;
        for (std::size_t alpha = 3; alpha < texture->rgba().size(); alpha += 4) {
            entry.opaque = entry.opaque && texture->rgba()[alpha] == 255;
        }
        if (opaque != nullptr) {
            *opaque = entry.opaque;
        }
        return entry.id;
    }

    // Levels 1 and down of the bound texture, from the picture's own pixels.
    static void uploadSmallerLevels(const Texture& texture) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLint level = 1;
        for (const MipChain::Level& smaller :
             MipChain::below(texture.width(), texture.height(), texture.rgba())) {
            glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, smaller.width, smaller.height, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, smaller.rgba.data());
        }
    }

    // Copies that have not been drawn for a while go, so textures of closed panels and freed
    // meshes do not pile up on the GPU.
    void evictUnused() {
        if (frame % kEvictAfterFrames != 0) {
            return;
        }
        std::erase_if(meshes, [&](const auto& item) {
            if (frame - item.second.lastUsed < kEvictAfterFrames) {
                return false;
            }
            release(item.second);
            return true;
        });
        std::erase_if(textures, [&](const auto& item) {
            if (frame - item.second.lastUsed < kEvictAfterFrames) {
                return false;
            }
            glDeleteTextures(1, &item.second.id);
            return true;
        });
    }

    void reserveUi(std::size_t vertexCount) {
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        if (vertexCount > uiVertexCapacity) {
            uiVertexCapacity = std::max<std::size_t>(vertexCount * 2, 1024);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(uiVertexCapacity * sizeof(UiVertex)), nullptr,
                         GL_STREAM_DRAW);
        }
        reserveQuadIndices(uiVertexCapacity / 4);
    }

    // Indices for at least this many quads in the shared index buffer.
    void reserveQuadIndices(std::size_t quads) {
        if (quads > uiQuadCapacity) {
            uiQuadCapacity = std::max(quads, uiQuadCapacity * 2);
            quadIndices.clear();
            quadIndices.reserve(uiQuadCapacity * 6);
            for (uint32_t quad = 0; quad < uiQuadCapacity; ++quad) {
                const uint32_t first = quad * 4;  // top-left, top-right, bottom-right, bottom-left
                quadIndices.insert(quadIndices.end(),
                                   {first, first + 1, first + 2, first, first + 2, first + 3});
            }
            glBindVertexArray(uiVao);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint32_t)),
                         quadIndices.data(), GL_STATIC_DRAW);
            glBindVertexArray(0);
        }
    }
};

// ---- Renderer -----------------------------------------------------------------------------------

RendererGL::Created RendererGL::create(const RenderSurface& surface) {
    if (epoxy_gl_version() < (GlProgram::desktop() ? 33 : 30)) {
        return {nullptr, fmt::format("OpenGL {}.{} is too old (3.3 core or ES 3.0 needed)",
                                     epoxy_gl_version() / 10, epoxy_gl_version() % 10)};
    }
    auto gpu = std::make_unique<Gpu>();
    std::string error;
    if (!gpu->build(error)) {
        return {nullptr, error};
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::info("[render] OpenGL {} on {}", version != nullptr ? version : "?",
              renderer != nullptr ? renderer : "?");
    if (EdgeFilter::suits(renderer != nullptr ? renderer : "")) {
        gpu->edgeFilter = EdgeFilter::create(error);
        if (gpu->edgeFilter) {
            Log::info("[render] a software rasterizer: edges smoothed by a filter");
        } else {
            Log::warning("[render] edges drawn unsmoothed: {}", error);
        }
    } else if (GlProgram::desktop()) {
        gpu->multisampled = std::make_unique<MultisampledTarget>();
    }
    return {std::unique_ptr<RendererGL>(new RendererGL(surface, std::move(gpu))), {}};
}

RendererGL::RendererGL(const RenderSurface& surface, std::unique_ptr<Gpu> gpu)
    : surface_(surface), gpu_(std::move(gpu)) {}

RendererGL::~RendererGL() = default;

void RendererGL::render(World& engine) {
    Gpu& gpu = *gpu_;
    ++gpu.frame;
    stats_ = {};
    const PixelSize size = surface_.drawableSize();
    if (size.width <= 0 || size.height <= 0) {
        return;  // minimised
    }
    glViewport(0, 0, size.width, size.height);
    const bool multisampled = gpu.multisampled != nullptr && gpu.multisampled->begin(size);
    // Where the meshes with hard outlines lie, for the edge filter.
    gpu.filtered.clear();

    Camera* camera = engine.findComponent<Camera>();
    const Color background = camera != nullptr ? camera->background : Color::black();
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Colour blends with the scene, but the framebuffer's alpha stays opaque for screenshots.
    glEnable(GL_BLEND);
    // A multisampled target smooths every edge; GLES always multisamples what it can.
    if (GlProgram::desktop()) {
        glEnable(GL_MULTISAMPLE);
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // 1. Backdrop canvases, under everything the scene draws (depth is not written).
    const UiDrawList* ui = uiSource_ ? uiSource_() : nullptr;
    if (ui != nullptr && !ui->vertices.empty()) {
        gpu.reserveUi(ui->vertices.size());
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(UiVertex)),
                        ui->vertices.data());
        drawUi(*ui, 0, ui->underSceneCommands, size);
    } else {
        ui = nullptr;
    }

    // 2. The scene.
    if (camera != nullptr) {
        // Between two steps, everything is drawn the display's share of the way through the last.
        const uint64_t step = engine.time().frameCount();
        const float between = engine.time().interpolation();
        const Pose eye = camera->drawnPose.at(camera->transform(), step, between);
        const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
        const Mat4 viewProjection = Mat4::perspective(camera->verticalFieldOfViewFor(aspect),
                                                      aspect, camera->nearPlane, camera->farPlane) *
                                    Mat4::view(eye.position, eye.rotation);
        const Vec3 eyePosition = eye.position;
        const Vec3 toLight = -light_.direction.normalized();

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, gpu.meshSampler);

        // Opaque meshes first, nearest first, so the depth test skips what they hide before it is
        // shaded; then the ones that blend with what lies behind them, in scene order.
        engine.findComponents(gpu.renderers);
        gpu.draws.clear();
        for (MeshRenderer* renderer : gpu.renderers) {
            if (!renderer->enabled() || !renderer->mesh || renderer->mesh->indices().empty()) {
                continue;
            }
            const Pose place = renderer->drawnPose.at(renderer->transform(), step, between);
            Gpu::MeshDraw draw;
            draw.renderer = renderer;
            draw.model = Mat4::fromPose(place.position, place.rotation, place.scale);
            draw.normals = normalMatrix(place.rotation, place.scale);
            draw.mesh = &gpu.meshFor(renderer->mesh);
            bool opaqueTexture = true;
            draw.texture =
                gpu.textureFor(renderer->material.mainTexture.get(), true, &opaqueTexture);
            const ClipBox box(viewProjection * draw.model, draw.mesh->low, draw.mesh->high);
            if (box.outsideView()) {
                continue;
            }
            // A faded mesh melts into what lies behind it: no hard outline to smooth.
            const bool solid = renderer->material.fadeEnd <= renderer->material.fadeStart;
            draw.variant = (draw.texture != gpu.white ? kTextured : 0) | (solid ? 0 : kFaded) |
                           (renderer->material.matte ? kMatte : 0);
            draw.opaque = solid && opaqueTexture && renderer->material.color.a >= 1.0f;
            const Vec3 centre = (draw.mesh->low + draw.mesh->high) * 0.5f;
            const std::array<float, 16>& m = draw.model.m;
            const Vec3 world{m[0] * centre.x + m[4] * centre.y + m[8] * centre.z + m[12],
                             m[1] * centre.x + m[5] * centre.y + m[9] * centre.z + m[13],
                             m[2] * centre.x + m[6] * centre.y + m[10] * centre.z + m[14]};
            draw.distance = (world - eyePosition).length();
            draw.order = gpu.draws.size();
            gpu.draws.push_back(draw);
            // A texture with transparency draws its own (soft) outline.
            if (gpu.edgeFilter && solid && opaqueTexture) {
                std::array<float, 4> covered{static_cast<float>(size.width),
                                             static_cast<float>(size.height), 0.0f, 0.0f};
                box.cover(size, covered);
                gpu.filtered.add(covered[0], covered[1], covered[2], covered[3]);
            }
        }
        std::sort(gpu.draws.begin(), gpu.draws.end(),
                  [](const Gpu::MeshDraw& a, const Gpu::MeshDraw& b) {
                      if (a.opaque != b.opaque) {
                          return a.opaque;
                      }
                      return a.opaque && a.distance != b.distance ? a.distance < b.distance
                                                                  : a.order < b.order;
                  });

        GLuint current = 0;
        // What hides what lies behind it needs no blend, which a software rasterizer would
        // still do on every pixel; blending comes back with the first mesh that needs it.
        bool blending = false;
        glDisable(GL_BLEND);
        for (const Gpu::MeshDraw& draw : gpu.draws) {
            const Material& material = draw.renderer->material;
            if (!draw.opaque && !blending) {
                blending = true;
                glEnable(GL_BLEND);
            }
            Gpu::MeshProgram& program = gpu.meshProgram(draw.variant);
            if (program.id != current) {
                current = program.id;
                glUseProgram(program.id);
            }
            if (program.framePrepared != gpu.frame) {
                program.framePrepared = gpu.frame;
                glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, viewProjection.m.data());
                glUniform3f(program.toLight, toLight.x, toLight.y, toLight.z);
                glUniform3f(program.lightColor, light_.color.r, light_.color.g, light_.color.b);
                glUniform3f(program.ambient, light_.ambient.r, light_.ambient.g, light_.ambient.b);
                glUniform3f(program.cameraPosition, eyePosition.x, eyePosition.y, eyePosition.z);
                glUniform1i(program.texture, 0);
            }
            glBindTexture(GL_TEXTURE_2D, draw.texture);
            glUniformMatrix4fv(program.model, 1, GL_FALSE, draw.model.m.data());
            glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, draw.normals.data());
            glUniform4f(program.color, material.color.r, material.color.g, material.color.b,
                        material.color.a);
            glUniform2f(program.fade, material.fadeStart, material.fadeEnd);
            glBindVertexArray(draw.mesh->vao);
            glDrawElements(GL_TRIANGLES, draw.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.meshDraws;
        }
        glBindVertexArray(0);
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    if (multisampled) {
        gpu.multisampled->finish();
    } else if (gpu.edgeFilter) {
        gpu.edgeFilter->apply(size, gpu.filtered.pixels());
    }

    // 3. The rest of the UI canvas on top, on the window itself.
    if (ui != nullptr) {
        drawUi(*ui, ui->underSceneCommands, ui->commands.size(), size);
    }
    glBindSampler(0, 0);
    gpu.evictUnused();
}

void RendererGL::drawUi(const UiDrawList& ui, std::size_t firstCommand, std::size_t endCommand,
                        PixelSize size) {
    endCommand = std::min(endCommand, ui.commands.size());
    if (firstCommand >= endCommand) {
        return;
    }
    Gpu& gpu = *gpu_;
    const CanvasFit fit =
        CanvasFit::compute(static_cast<float>(size.width), static_cast<float>(size.height));
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    // Canvas pixels (y down) to clip space (y up) through the fitted rectangle.
    const float scaleX = 2.0f * fit.scale / width;
    const float scaleY = -2.0f * fit.scale / height;
    const float offsetX = 2.0f * fit.left / width - 1.0f;
    const float offsetY = 1.0f - 2.0f * fit.top / height;

    for (const Gpu::UiProgram* program : {&gpu.uiPlain, &gpu.ui}) {
        glUseProgram(program->id);
        glUniform4f(program->canvasToClip, scaleX, scaleY, offsetX, offsetY);
        glUniform1i(program->texture, 0);
    }
    GLuint current = gpu.ui.id;
    auto use = [&current](const Gpu::UiProgram& program) {
        if (program.id != current) {
            current = program.id;
            glUseProgram(program.id);
        }
    };
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, gpu.uiSampler);
    glBindVertexArray(gpu.uiVao);
    const std::size_t vertexCount = ui.vertices.size();
    for (std::size_t index = firstCommand; index < endCommand; ++index) {
        const UiDrawCommand& command = ui.commands[index];
        // A command that reaches past the list is the canvas's fault; draw what exists.
        if (command.firstVertex >= vertexCount) {
            continue;
        }
        const uint32_t count = std::min<uint32_t>(
            command.vertexCount, static_cast<uint32_t>(vertexCount) - command.firstVertex);
        const uint32_t quads = count / 4;
        if (quads == 0) {
            continue;
        }
        stats_.uiQuads += static_cast<int>(quads);
        if (command.texture == nullptr) {
            use(gpu.uiPlain);
        } else if (!command.fontAtlas &&
                   drawBands(*command.texture, gpu.gradientRows(*command.texture),
                             &ui.vertices[command.firstVertex], quads)) {
            current = gpu.uiPlain.id;
            continue;
        } else {
            use(gpu.ui);
            glBindTexture(GL_TEXTURE_2D, gpu.textureFor(command.texture, false));
            glUniform1i(gpu.ui.fontAtlas, command.fontAtlas ? 1 : 0);
        }
        const std::size_t firstIndex = static_cast<std::size_t>(command.firstVertex / 4) * 6;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
}

bool RendererGL::drawBands(const Texture& picture, const std::vector<int>& edgeRows,
                           const UiVertex* quads, uint32_t count) {
    if (edgeRows.empty()) {
        return false;
    }
    Gpu& gpu = *gpu_;
    gpu.bands.clear();
    for (uint32_t quad = 0; quad < count; ++quad) {
        if (!RowGradient::appendBands(picture, edgeRows, quads + static_cast<std::size_t>(quad) * 4,
                                      gpu.bands)) {
            return false;
        }
    }
    glUseProgram(gpu.uiPlain.id);
    glBindVertexArray(gpu.bandVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.bandVertices);
    if (gpu.bands.size() > gpu.bandVertexCapacity) {
        gpu.bandVertexCapacity = gpu.bands.size() * 2;
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(gpu.bandVertexCapacity * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(gpu.bands.size() * sizeof(UiVertex)), gpu.bands.data());
    const std::size_t bandQuads = gpu.bands.size() / 4;
    gpu.reserveQuadIndices(bandQuads);
    glBindVertexArray(gpu.bandVao);
    // Opaque bands (a backdrop, as a rule) cover what lies under them: no blend on every pixel.
    const bool opaque = std::all_of(gpu.bands.begin(), gpu.bands.end(),
                                    [](const UiVertex& vertex) { return vertex.a == 255; });
    if (opaque) {
        glDisable(GL_BLEND);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(bandQuads * 6), GL_UNSIGNED_INT, nullptr);
    if (opaque) {
        glEnable(GL_BLEND);
    }
    glBindVertexArray(gpu.uiVao);
    return true;
}

}  // namespace quenzo::engine
