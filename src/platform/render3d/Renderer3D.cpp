#include "platform/render3d/Renderer3D.h"

#include "platform/image/Image.h"
#include "platform/render3d/AntiAliasSetting.h"
#include "platform/render3d/MeshProgram.h"
#include "platform/render3d/MeshShaders.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/scene/Camera.h"
#include "platform/scene/DrawCollector.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Skeleton.h"
#include "platform/scene/Texture.h"

#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <functional>
#include <limits>

namespace wk {

namespace {

constexpr std::uint64_t kEvictEvery = 64;
constexpr std::uint64_t kEvictAge = 256;  // frames (about ten seconds at 25 fps)
// A coarser copy is drawn while its surface moves by under half a pixel on screen, and its
// cells (which bound how far texture and shading slide along it) span a few pixels at most.
constexpr float kMaxErrorPixels = 0.5f;
constexpr float kMaxCellPixels = 4.0f;
// A software rasterizer starts on the draws handed over at a flush while this thread sets up the
// rest: flushed every so many triangles, the two overlap instead of taking turns. Not with
// multisampling, where each flush's extra pass over the samples costs more than the overlap saves.
constexpr std::int64_t kFlushTriangles = 4000;

glm::vec3 rgb(std::uint32_t c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f};
}

const Material& defaultMaterial() {
    static const Material m;
    return m;
}
const MaterialSetting& defaultSetting() {
    static const MaterialSetting s;
    return s;
}

const TerrainSplat* splatOf(const Material& m, const MaterialSetting& s) {
    if (s.splat) return &*s.splat;
    if (m.splat) return &*m.splat;
    return nullptr;
}

// Whether a light the material shines with has a highlight at all; lights keep their specular
// strength from when they were made, so this rarely changes a part's program.
bool anySpecularLight(const Material& m) {
    if (!m.lightPicker) return false;
    int n = 0;
    for (const DirectionalLight* l : m.lightPicker->lights()) {
        if (!l || n == MeshShaders::kMaxLights) continue;
        ++n;
        if (l->specular != 0.0 && (l->specularColor & 0xFFFFFFu) != 0) return true;
    }
    return false;
}

// The maps and terms a plain (not terrain, not sky) surface uses; each picks a program variant.
unsigned surfaceFeatures(const Material& m, const MaterialSetting& s) {
    if (splatOf(m, s) || m.cubeTexture) return 0;
    unsigned f = 0;
    if (s.texture || m.texture) f |= MeshShaders::kDiffuseMap;
    if (m.normalMap) f |= MeshShaders::kNormalMap;
    if (m.specularMap) f |= MeshShaders::kSpecularMap;
    // A zero specular colour or strength multiplies the highlight away.
    if (s.gloss > 0.0 && s.specularStrength != 0.0 && (s.specularColor & 0xFFFFFFu) != 0 && anySpecularLight(m))
        f |= MeshShaders::kSpecular | MeshShaders::glossFeature(s.gloss);
    return f;
}

// Lights the material's picker shines with, up to the program's capacity; a picker with no
// lights still means lit (by one dark light), no picker means unlit.
int lightsOf(const Material& m) {
    if (!m.lightPicker) return 0;
    int n = 0;
    for (const DirectionalLight* l : m.lightPicker->lights())
        if (l && n < MeshShaders::kMaxLights) ++n;
    return std::max(n, 1);
}

// Colour transform of the material, then the setting's: c * m1 * m2 + o1 * m2 + o2.
struct PartColour {
    glm::vec4 mul, add;
    bool isIdentity() const { return mul == glm::vec4(1.0f) && add == glm::vec4(0.0f); }
};
PartColour colourTransformOf(const Material& m, const MaterialSetting& s) {
    const ColorTransform& a = m.colorTransform;
    const ColorTransform& b = s.colorTransform;
    const glm::vec4 mulA(a.redMultiplier, a.greenMultiplier, a.blueMultiplier, a.alphaMultiplier);
    const glm::vec4 mulB(b.redMultiplier, b.greenMultiplier, b.blueMultiplier, b.alphaMultiplier);
    const glm::vec4 addA(a.redOffset, a.greenOffset, a.blueOffset, a.alphaOffset);
    const glm::vec4 addB(b.redOffset, b.greenOffset, b.blueOffset, b.alphaOffset);
    return {mulA * mulB, (addA * mulB + addB) / 255.0f};
}

glm::dvec3 boundsCentre(const BoundingVolume& b) {
    switch (b.kind()) {
        case BoundingVolume::Kind::Sphere: return b.centre();
        case BoundingVolume::Kind::Box: return (b.min() + b.max()) * 0.5;
        default: return glm::dvec3(0.0);
    }
}

double largestScale(const glm::dmat4& transform) {
    return std::max({glm::length(glm::dvec3(transform[0])), glm::length(glm::dvec3(transform[1])),
                     glm::length(glm::dvec3(transform[2]))});
}

// How far the bounds reach from their centre, in the space transform maps them to.
double boundsReach(const BoundingVolume& b, const glm::dmat4& transform) {
    double r = 0.0;
    switch (b.kind()) {
        case BoundingVolume::Kind::Sphere: r = b.radius(); break;
        case BoundingVolume::Kind::Box: r = glm::length(b.max() - b.min()) * 0.5; break;
        default: return 0.0;
    }
    return r * largestScale(transform);
}

}  // namespace

Renderer3D::Renderer3D() : collector_(std::make_unique<DrawCollector>()) {}

Renderer3D::~Renderer3D() { release(); }

void Renderer3D::release() {
    programs_.clear();
    geometries_.clear();
    textures_.clear();
    occlusion_.clear();
    palettes_.release();
    if (samplers_[0]) glDeleteSamplers(5, samplers_);
    std::fill(std::begin(samplers_), std::end(samplers_), 0u);
    pack_.release();
}

void Renderer3D::setMipFilter(MipFilter filter) {
    if (filter == mipFilter_) return;
    mipFilter_ = filter;
    // Made again by the next render.
    if (samplers_[0]) glDeleteSamplers(5, samplers_);
    std::fill(std::begin(samplers_), std::end(samplers_), 0u);
    mipFilterInUse_ = MipFilter::Automatic;
}

void Renderer3D::makeSamplers() {
    mipFilterInUse_ = mipFilter_;
    if (mipFilterInUse_ == MipFilter::Automatic) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        mipFilterInUse_ = name && AntiAliasSetting::isSoftwareRasterizer(name) ? MipFilter::Nearest : MipFilter::Linear;
    }
    const GLint mipMin = mipFilterInUse_ == MipFilter::Nearest ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glGenSamplers(5, samplers_);
    const auto set = [](unsigned sampler, GLint wrap, GLint minFilter) {
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    };
    for (int i = 0; i < 4; ++i) set(samplers_[i], (i & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE, (i & 2) ? mipMin : GL_LINEAR);
    set(samplers_[4], GL_CLAMP_TO_EDGE, mipMin);
    glSamplerParameterf(samplers_[4], GL_TEXTURE_MAX_LOD, static_cast<float>(TerrainSplat::kBlendMaxLevel));
}

MeshProgram& Renderer3D::program(unsigned features) {
    auto& slot = programs_[features];
    if (!slot) slot = std::make_unique<MeshProgram>(features);
    return *slot;
}

void Renderer3D::collect(Scene& scene, const Camera& camera, int width, int height) {
    const double aspect = static_cast<double>(width) / static_cast<double>(height);
    // Pixels per camera-space unit at depth 1.
    const double pixelsAtOne = camera.projectionMatrix(aspect)[1][1] * 0.5 * static_cast<double>(height);
    items_.clear();
    collector_->begin();
    scene.collectVisible(camera, aspect, *collector_);
    const glm::dmat4& view = camera.inverseSceneTransform();
    const glm::dmat4& cameraScene = camera.sceneTransform();
    glm::dmat4 model(1.0);

    for (Entity* entity : collector_->entities()) {
        const Mesh* mesh = dynamic_cast<const Mesh*>(entity);
        if (!mesh || !mesh->geometry()) continue;
        const Geometry& geometry = *mesh->geometry();
        if (mesh->cameraFacing() != CameraFacing::None)
            mesh->facingTransform(cameraScene, model);
        else
            model = mesh->sceneTransform();
        // Double precision until here: the camera's large translation cancels before the cast.
        const glm::dmat4 modelView = view * model;
        const glm::dvec3 centre(modelView * glm::dvec4(boundsCentre(mesh->bounds()), 1.0));
        const double reach = boundsReach(mesh->bounds(), modelView);
        // Bounds around the camera (a sky, the ground under it) cover much of the view from
        // behind the rest: drawn after the other opaque parts, most of their pixels fail the
        // depth test before they are shaded.
        const bool aroundCamera = glm::length(centre) < reach;
        // Detail by the size of a model unit on screen at the bounds' nearest point.
        float pixelSize = 0.0f;
        if (const double nearest = centre.z - reach; levelOfDetail_ && nearest > 0.0 && reach > 0.0)
            pixelSize = static_cast<float>(nearest / (pixelsAtOne * largestScale(modelView)));
        const bool posed = mesh->skeleton() && !mesh->jointPalette().empty();

        const std::size_t parts = std::min(mesh->partCount(), geometry.partCount());
        for (std::size_t i = 0; i < parts; ++i) {
            const MeshPart& p = mesh->part(i);
            DrawItem item;
            item.mesh = mesh;
            item.part = i;
            item.material = p.material ? p.material : (mesh->material() ? mesh->material() : &defaultMaterial());
            item.setting = p.setting ? p.setting : (mesh->materialSetting() ? mesh->materialSetting() : &defaultSetting());
            item.modelView = glm::mat4(modelView);
            item.depth = centre.z;
            item.aroundCamera = aroundCamera;
            item.pixelSize = pixelSize;
            item.farthest = centre.z + reach;
            item.order = static_cast<std::uint32_t>(items_.size());
            item.pass = item.material->depthAlways ? Pass::OnTop
                        : item.material->isBlended() ? Pass::Blended
                                                     : Pass::Opaque;
            const SubGeometry& sub = geometry.part(i);
            if (posed && sub.jointIndices.size() == sub.vertexCount() && sub.vertexCount() > 0)
                item.features |= MeshShaders::kSkinned;
            if (splatOf(*item.material, *item.setting)) {
                // The part's layers were found for untransformed texture coordinates.
                item.features |= MeshShaders::kTerrain |
                                 MeshShaders::splatFeatures(item.setting->uvTransform.isIdentity() ? sub.splatLayers
                                                                                                   : 0x7u);
            } else if (item.material->cubeTexture) {
                // Centred on the camera at the far depth whatever its place and size, drawn
                // after every other opaque part.
                item.features |= MeshShaders::kSkyBox;
                item.modelView = glm::mat4(glm::mat3(item.modelView));
                item.pass = Pass::Opaque;
                item.aroundCamera = true;
                item.farthest = std::numeric_limits<double>::max();
                item.pixelSize = 0.0f;
            }
            if (item.setting->alphaThreshold.value_or(item.material->alphaThreshold) > 0.0)
                item.features |= MeshShaders::kAlphaCut;
            item.features |= surfaceFeatures(*item.material, *item.setting);
            if (!colourTransformOf(*item.material, *item.setting).isIdentity())
                item.features |= MeshShaders::kColourTransform;
            if (item.material->bothSides) item.features |= MeshShaders::kTwoSided;
            if (!(item.features & MeshShaders::kSkyBox))
                item.features |= MeshShaders::lightCountFeature(lightsOf(*item.material));
            items_.push_back(item);
        }
    }

    // Opaque grouped by program and material, then front to back so hidden fragments fail the
    // depth test before they are shaded, parts around the camera last by how far they reach;
    // the rest back to front, on-top parts last. Ties keep collection order (std::sort, unlike
    // stable_sort, needs no scratch memory per frame).
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.pass == Pass::Opaque) {
            if (a.aroundCamera != b.aroundCamera) return b.aroundCamera;
            if (a.aroundCamera && a.farthest != b.farthest) return a.farthest < b.farthest;
            if (a.features != b.features) return a.features < b.features;
            if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
            if (a.depth != b.depth) return a.depth < b.depth;
        } else if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        return a.order < b.order;
    });
}

void Renderer3D::render(Scene& scene, const Camera& camera, RenderTarget& target, std::uint32_t backgroundColour) {
    ++frame_;
    stats_ = {};
    GLint previousFbo = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, previousViewport);

    if (samplers_[0] == 0) makeSamplers();
    palettes_.beginFrame();

    collect(scene, camera, target.width(), target.height());
    lastProgram_ = nullptr;
    lastLights_ = nullptr;
    const double aspect = static_cast<double>(target.width()) / static_cast<double>(target.height());

    target.bindForDrawing();
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    const glm::vec3 bg = rgb(backgroundColour);
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClearDepth(0.0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // With nothing to draw the depth buffer is never read: a view of an empty scene clears colour
    // only. An opaque sky box covers every pixel left by the rest, so its colour clear is wasted
    // (a whole buffer's write per sample on a software rasterizer).
    const bool skyFills = std::any_of(items_.begin(), items_.end(), [](const DrawItem& item) {
        return (item.features & MeshShaders::kSkyBox) && !(item.features & MeshShaders::kAlphaCut) &&
               !item.material->isBlended();
    });
    glClear(items_.empty() ? GL_COLOR_BUFFER_BIT
            : skyFills     ? GL_DEPTH_BUFFER_BIT
                           : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_GREATER);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const glm::mat4 projection(camera.projectionMatrix(aspect));
    const glm::dmat4& view = camera.inverseSceneTransform();
    // A terrain under a floor is hidden whole, yet at 4 samples a software rasterizer shades all
    // its fragments: one hidden before is first tested by a depth-only copy drawn where the rest
    // of the opaque parts have been, and drawn only if that shows (waiting for the count once).
    const bool testHidden = occlusionTests_ && target.samples() > 1;
    bool standInsDrawn = false;
    const bool flushes = target.samples() <= 1;
    std::int64_t flushedAt = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        if (flushes && stats_.triangles - flushedAt >= kFlushTriangles) {
            glFlush();
            flushedAt = stats_.triangles;
        }
        if (!testHidden || !occlusionTested(item)) {
            drawItem(item, view, projection);
            continue;
        }
        if (!standInsDrawn) {
            standInsDrawn = true;
            for (std::size_t j = i; j < items_.size(); ++j) {
                if (!occlusionTested(items_[j])) continue;
                OcclusionQueries::Entry& e = occlusion_.entry(items_[j].mesh, items_[j].part, frame_);
                if (e.hidden) drawStandIn(items_[j], e, projection);
            }
        }
        OcclusionQueries::Entry& e = occlusion_.entry(item.mesh, item.part, frame_);
        if (e.hidden) {
            glBeginConditionalRender(e.query, GL_QUERY_WAIT);
            drawItem(item, view, projection);
            glEndConditionalRender();
        } else {
            glBeginQuery(GL_ANY_SAMPLES_PASSED, e.query);
            drawItem(item, view, projection);
            glEndQuery(GL_ANY_SAMPLES_PASSED);
            e.pending = true;
        }
    }

    // Leave GL as the 2D compose expects it.
    glBindVertexArray(0);
    glUseProgram(0);
    for (int unit = 0; unit <= MeshProgram::kUnitCube; ++unit) glBindSampler(static_cast<GLuint>(unit), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glFrontFace(GL_CCW);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);

    // The multisampled buffer is resolved only when its texture is wanted (the snapshot's read
    // resolves it): a view copied straight into the frame resolves there.
    if (snapshot_) takeSnapshot(target);
    if (packRequested_) {
        packRequested_ = false;
        pack_.copy(target);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);

    if (frame_ % kEvictEvery == 0) {
        geometries_.evict(frame_, kEvictAge);
        textures_.evict(frame_, kEvictAge);
        occlusion_.evict(frame_, kEvictAge);
    }
}

const GpuGeometryCache::Arrays* Renderer3D::arraysOf(const DrawItem& item, bool& skinned) {
    const SubGeometry& sub = item.mesh->geometry()->part(item.part);
    const GpuGeometryCache::Entry& gpu = geometries_.get(sub, frame_);
    skinned = (item.features & MeshShaders::kSkinned) != 0 && gpu.skinned;
    if (gpu.indexCount == 0) return nullptr;
    if (item.pixelSize > 0.0f)
        if (const GpuGeometryCache::Detail* d =
                geometries_.coarser(sub, kMaxCellPixels * item.pixelSize, kMaxErrorPixels * item.pixelSize))
            return d;
    return &gpu;
}

bool Renderer3D::occlusionTested(const DrawItem& item) const {
    return item.pass == Pass::Opaque && item.aroundCamera && (item.features & MeshShaders::kTerrain) &&
           !(item.features & (MeshShaders::kSkinned | MeshShaders::kAlphaCut));
}

void Renderer3D::drawStandIn(const DrawItem& item, OcclusionQueries::Entry& e, const glm::mat4& projection) {
    bool skinned = false;
    const GpuGeometryCache::Arrays* arrays = arraysOf(item, skinned);
    glBeginQuery(GL_ANY_SAMPLES_PASSED, e.query);
    if (arrays) {
        MeshProgram& prog = program(MeshShaders::kDepthOnly);
        prog.use();
        lastProgram_ = nullptr;
        glUniformMatrix4fv(prog.slots().modelView, 1, GL_FALSE, glm::value_ptr(item.modelView));
        glUniformMatrix4fv(prog.slots().projection, 1, GL_FALSE, glm::value_ptr(projection));
        const bool culled = !item.material->bothSides;
        if (culled)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glBindVertexArray(arrays->vao);
        drawTriangles(*arrays, item.modelView, &projection, culled);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    e.pending = true;
}

void Renderer3D::drawItem(const DrawItem& item, const glm::dmat4& view, const glm::mat4& projection) {
    bool skinned = false;
    const GpuGeometryCache::Arrays* arrays = arraysOf(item, skinned);
    if (!arrays) return;
    const Material& m = *item.material;
    const MaterialSetting& s = *item.setting;
    const unsigned features = skinned ? item.features | arrays->skinFeatures
                                      : (item.features & ~MeshShaders::kSkinned);
    MeshProgram& prog = program(features);
    const MeshProgram::Slots& u = prog.slots();
    if (&prog != lastProgram_) {
        prog.use();
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, glm::value_ptr(projection));
        lastProgram_ = &prog;
        lastLights_ = nullptr;
    }

    glUniformMatrix4fv(u.modelView, 1, GL_FALSE, glm::value_ptr(item.modelView));
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.modelView)));
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));

    if (features & MeshShaders::kColourTransform) {
        const PartColour t = colourTransformOf(m, s);
        glUniform4fv(u.colourMul, 1, glm::value_ptr(t.mul));
        glUniform4fv(u.colourAdd, 1, glm::value_ptr(t.add));
    }
    glUniform4fv(u.diffuseColour, 1, glm::value_ptr(glm::vec4(rgb(s.diffuseColor.value_or(m.diffuseColor)), 1.0f)));
    glUniform1f(u.alphaThreshold, static_cast<float>(s.alphaThreshold.value_or(m.alphaThreshold)));
    {
        const UvTransform& t = s.uvTransform;
        const double r = glm::radians(t.rotation);
        const double c = std::cos(r);
        const double sn = std::sin(r);
        // Column-major R*S: first column (c*su, sn*su), second (-sn*sv, c*sv).
        const float uv[4] = {static_cast<float>(c * t.scaleU), static_cast<float>(sn * t.scaleU),
                             static_cast<float>(-sn * t.scaleV), static_cast<float>(c * t.scaleV)};
        glUniformMatrix2fv(u.uvMatrix, 1, GL_FALSE, uv);
        glUniform2f(u.uvOffset, static_cast<float>(t.offsetU), static_cast<float>(t.offsetV));
    }

    // Lights, turned into camera space; the program was chosen for their number.
    if (const int count = MeshShaders::lightCount(features); count > 0 && m.lightPicker != lastLights_) {
        lastLights_ = m.lightPicker;
        glm::vec3 dir[MeshShaders::kMaxLights], dif[MeshShaders::kMaxLights], spe[MeshShaders::kMaxLights];
        glm::vec3 ambient(0.0f);
        int lights = 0;
        for (const DirectionalLight* l : m.lightPicker->lights()) {
            if (!l || lights == MeshShaders::kMaxLights) continue;
            dir[lights] = glm::vec3(glm::normalize(glm::dmat3(view) * l->direction()));
            ambient += rgb(l->ambientColor) * static_cast<float>(l->ambient);
            dif[lights] = rgb(l->color) * static_cast<float>(l->diffuse);
            spe[lights] = rgb(l->specularColor) * static_cast<float>(l->specular);
            ++lights;
        }
        // A picker with no lights still means lit: everything but emissive colour is dark.
        if (lights == 0) {
            dir[0] = glm::vec3(0, -1, 0);
            dif[0] = spe[0] = glm::vec3(0.0f);
            lights = 1;
        }
        glUniform3fv(u.lightDirection, lights, glm::value_ptr(dir[0]));
        glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
        glUniform3fv(u.lightDiffuse, lights, glm::value_ptr(dif[0]));
        glUniform3fv(u.lightSpecular, lights, glm::value_ptr(spe[0]));
    }
    glUniform3fv(u.specularColour, 1, glm::value_ptr(rgb(s.specularColor) * static_cast<float>(s.specularStrength)));
    glUniform1f(u.gloss, static_cast<float>(s.gloss));

    const auto bind = [&](int unit, const Texture* texture, bool repeat) {
        bool mip = false;
        // Select the unit first: an upload binds the texture to the active unit.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        const GLuint name = textures_.get(texture, frame_, mip);
        glBindTexture(GL_TEXTURE_2D, name);
        glBindSampler(static_cast<GLuint>(unit), samplers_[(repeat ? 1 : 0) | (mip ? 2 : 0)]);
    };

    const Texture* diffuse = s.texture ? s.texture : m.texture;
    if (const TerrainSplat* splat = splatOf(m, s); splat && (features & MeshShaders::kTerrain)) {
        bind(MeshProgram::kUnitDiffuse, splat->base ? splat->base : diffuse, true);
        if (features & MeshShaders::kSplatMask) {
            bool mip = false;
            glActiveTexture(GL_TEXTURE0 + MeshProgram::kUnitBlend);
            glBindTexture(GL_TEXTURE_2D, textures_.get(splat->blend, frame_, mip));
            glBindSampler(MeshProgram::kUnitBlend, samplers_[mip ? 4 : 0]);
        }
        for (int i = 0; i < 3; ++i)
            if (features & (MeshShaders::kSplat0 << i))
                bind(MeshProgram::kUnitSplat0 + i, splat->layers[static_cast<std::size_t>(i)], true);
        glUniform4f(u.tiling, static_cast<float>(splat->tiling[0]), static_cast<float>(splat->tiling[1]),
                    static_cast<float>(splat->tiling[2]), static_cast<float>(splat->tiling[3]));
    } else if (features & MeshShaders::kSkyBox) {
        glActiveTexture(GL_TEXTURE0 + MeshProgram::kUnitCube);
        const GLuint cube = textures_.getCube(m.cubeTexture, frame_);
        if (cube == 0) return;  // faces missing or not square: nothing sensible to show
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    } else {
        glUniform1i(u.hasDiffuseMap, diffuse != nullptr);
        if (diffuse) bind(MeshProgram::kUnitDiffuse, diffuse, m.repeat);
        glUniform1i(u.hasNormalMap, m.normalMap != nullptr);
        if (m.normalMap) bind(MeshProgram::kUnitNormal, m.normalMap, m.repeat);
        glUniform1i(u.hasSpecularMap, m.specularMap != nullptr);
        if (m.specularMap) bind(MeshProgram::kUnitSpecular, m.specularMap, m.repeat);
    }

    if (skinned) {
        palettes_.bind(item.mesh, item.mesh->jointPalette());
        ++stats_.skinned;
    }

    // Pass state.
    const bool culled = !m.bothSides;
    // A sky box is drawn from both sides: whichever way its faces wind, it covers the view.
    if (m.bothSides || (features & MeshShaders::kSkyBox))
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (item.pass == Pass::OnTop) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else if (features & MeshShaders::kSkyBox) {
        // At the cleared far depth: it shows only where nothing was drawn.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_GEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(item.pass == Pass::Opaque ? GL_TRUE : GL_FALSE);
    }
    const bool blend = m.isBlended();
    if (blend) {
        glEnable(GL_BLEND);
        const GLenum src = m.alphaPremultiplied ? GL_ONE : GL_SRC_ALPHA;
        const GLenum dst = m.blendMode == BlendMode::Add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
        // The view stays opaque: destination alpha is kept.
        glBlendFuncSeparate(src, dst, GL_ZERO, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }

    glBindVertexArray(arrays->vao);
    // A sky box is drawn at the far depth wherever its corners lie.
    const bool skyBox = (features & MeshShaders::kSkyBox) != 0;
    stats_.triangles += drawTriangles(*arrays, item.modelView, skyBox ? nullptr : &projection, culled && !skinned && !skyBox) / 3;
    if (features & MeshShaders::kSkyBox) glDepthFunc(GL_GREATER);
    switch (item.pass) {
        case Pass::Opaque: ++stats_.opaque; break;
        case Pass::Blended: ++stats_.blended; break;
        case Pass::OnTop: ++stats_.onTop; break;
    }
}

std::int64_t Renderer3D::drawTriangles(const GpuGeometryCache::Arrays& arrays, const glm::mat4& modelView,
                                       const glm::mat4* projection, bool culled) {
    // A mirroring transform turns the winding GL culls by, so such a part's facings are not tested.
    const bool facing = culled && glm::determinant(glm::mat3(modelView)) > 0.0f;
    const bool placed = projection && arrays.facing.tiled();
    if (!facingCulling_ || arrays.facing.empty() || !(facing || placed)) {
        glDrawElements(GL_TRIANGLES, arrays.indexCount, GL_UNSIGNED_INT, nullptr);
        return arrays.indexCount;
    }
    const glm::vec3 eye(glm::inverse(modelView)[3]);
    const glm::mat4 clip = placed ? *projection * modelView : glm::mat4(1.0f);
    rangeFirsts_.clear();
    rangeCounts_.clear();
    const std::size_t drawn =
        arrays.facing.visibleRanges(facing ? &eye : nullptr, placed ? &clip : nullptr, rangeFirsts_, rangeCounts_);
    if (rangeCounts_.size() == 1) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(rangeCounts_[0]), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t{rangeFirsts_[0]} * sizeof(std::uint32_t)));
    } else if (!rangeCounts_.empty()) {
        drawCounts_.clear();
        drawOffsets_.clear();
        for (std::size_t i = 0; i < rangeCounts_.size(); ++i) {
            drawCounts_.push_back(static_cast<std::int32_t>(rangeCounts_[i]));
            drawOffsets_.push_back(reinterpret_cast<const void*>(std::size_t{rangeFirsts_[i]} * sizeof(std::uint32_t)));
        }
        glMultiDrawElements(GL_TRIANGLES, drawCounts_.data(), GL_UNSIGNED_INT, drawOffsets_.data(),
                            static_cast<GLsizei>(drawCounts_.size()));
    }
    return static_cast<std::int64_t>(drawn);
}

void Renderer3D::takeSnapshot(const RenderTarget& target) {
    Image& image = *snapshot_;
    snapshot_ = nullptr;
    const int w = std::min(image.width(), target.width());
    const int h = std::min(image.height(), target.height());
    if (w <= 0 || h <= 0) return;
    readback_.resize(static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(target.height()) * 4);
    target.readPixels(readback_.data());
    std::uint32_t* out = image.mutablePixels();
    for (int y = 0; y < h; ++y) {
        // GL rows run bottom-up; the image is top-left.
        const std::uint8_t* row = readback_.data() + static_cast<std::size_t>(target.height() - 1 - y) *
                                                         static_cast<std::size_t>(target.width()) * 4;
        std::uint32_t* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width());
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            dst[x] = 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
        }
    }
    image.markChanged();
}

void Renderer3D::renderNull(int width, int height, std::uint32_t backgroundColour) {
    ++frame_;
    stats_ = {};
    if (packRequested_) {
        packRequested_ = false;
        pack_.copyNull(width, height, backgroundColour);
    }
    if (!snapshot_) return;
    Image& image = *snapshot_;
    snapshot_ = nullptr;
    image.fillRect({0, 0, std::min(width, image.width()), std::min(height, image.height())},
                   0xFF000000u | (backgroundColour & 0xFFFFFFu));
}

}  // namespace wk
