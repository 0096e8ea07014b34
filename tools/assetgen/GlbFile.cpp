/*
 * Builds a glTF model in memory and serialises it as one binary .glb. Skeletons, geometries and
 * clips are broken down into raw arrays that addAccessor packs into the model's single buffer,
 * while nodes, skins, meshes and animations refer to them by index. A skeleton has to be added
 * before the skinned geometries and clips that use it, since they look up its nodes, name and skin
 * through the index addSkeleton returned. Adding only appends, so indices handed out earlier stay
 * valid.
 */
#include "GlbFile.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace wk::assetgen {

// Creates the one buffer and the one scene up front, because the other methods write straight to
// buffers[0] and scenes[0].
GlbFile::GlbFile() : model_(std::make_unique<tinygltf::Model>()) {
    model_->asset.version = "2.0";
    model_->asset.generator = "wk_assetgen";
    model_->buffers.emplace_back();
    model_->scenes.emplace_back();
    model_->defaultScene = 0;
}

// Defined here because unique_ptr needs the complete tinygltf::Model to delete it, and the header
// only forward-declares that class.
GlbFile::~GlbFile() = default;

// Copies one array into the shared buffer, describes it with a buffer view and an accessor, and
// returns the accessor's index. The caller's array may be temporary. bytes must equal count times
// the element size: three vec3 positions are count 3 and 36 bytes.
int GlbFile::addAccessor(const void* data, std::size_t bytes, int componentType, int type, std::size_t count,
                         int target, bool withMinMax, const std::vector<glm::vec3>* positions) {
    // Accessor data must be aligned to its component size, and 4 covers floats and 32-bit indices.
    // A buffer of 10 bytes would grow to 12 first, so the view's offset has to be read after the
    // padding.
    auto& buffer = model_->buffers[0].data;
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    // Target 0 stands for none: matrices and animation data are neither vertex nor index data, so
    // their views leave the field unset.
    if (target != 0) view.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    model_->bufferViews.push_back(view);

    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model_->bufferViews.size() - 1);
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    // glTF requires bounds on POSITION. They are taken per component, so neither corner has to be
    // an actual vertex.
    if (withMinMax && positions && !positions->empty()) {
        glm::vec3 mn = (*positions)[0], mx = (*positions)[0];
        for (const glm::vec3& v : *positions) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        accessor.minValues = {mn.x, mn.y, mn.z};
        accessor.maxValues = {mx.x, mx.y, mx.z};
    }
    model_->accessors.push_back(accessor);
    return static_cast<int>(model_->accessors.size() - 1);
}

// Returns an index into the three parallel skeleton vectors, which is not the glTF skin index.
// With a skin, parents must precede their children in the joint order.
int GlbFile::addSkeleton(const SkeletonDef& s, bool withSkin) {
    std::vector<int> nodes;
    // Joint nodes are numbered from the current node count, so they land on 0..n-1 only when the
    // skeleton is added to a model without nodes.
    const int first = static_cast<int>(model_->nodes.size());
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        tinygltf::Node node;
        node.name = s.joints[j];
        node.translation = {s.translations[j].x, s.translations[j].y, s.translations[j].z};
        model_->nodes.push_back(node);
        nodes.push_back(first + static_cast<int>(j));
    }
    // Linking waits until all joint nodes exist, so a parent can be reached wherever it stands in
    // the list. A joint with a negative parent becomes a scene root.
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        if (s.parents[j] >= 0) model_->nodes[nodes[s.parents[j]]].children.push_back(nodes[j]);
        else model_->scenes[0].nodes.push_back(nodes[j]);
    }
    int skinIndex = -1;
    if (withSkin) {
        // Bind pose: identity rotations, so each inverse bind matrix is a pure translation.
        std::vector<glm::vec3> global(s.joints.size());
        std::vector<float> matrices;
        for (std::size_t j = 0; j < s.joints.size(); ++j) {
            // Reads the parent's finished sum, hence parents first. With a hip at y 100 under a
            // root at 0 and an abdomen 10 above it, the abdomen's global y is 110 and its inverse
            // matrix moves by -110.
            global[j] = s.translations[j] + (s.parents[j] >= 0 ? global[s.parents[j]] : glm::vec3(0));
            const glm::mat4 inv = glm::translate(glm::mat4(1.0f), -global[j]);
            // glm stores matrices column by column, as glTF expects, so the 16 floats can be
            // copied as they lie.
            const float* m = &inv[0][0];
            matrices.insert(matrices.end(), m, m + 16);
        }
        tinygltf::Skin skin;
        skin.name = s.name;
        skin.joints = nodes;
        skin.skeleton = nodes.empty() ? -1 : nodes[0];
        skin.inverseBindMatrices = addAccessor(matrices.data(), matrices.size() * sizeof(float),
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, s.joints.size(), 0);
        model_->skins.push_back(skin);
        skinIndex = static_cast<int>(model_->skins.size() - 1);
    }
    // These three vectors must grow together, since one skeleton index is used for all of them.
    skeletonNodes_.push_back(nodes);
    skeletonNames_.push_back(s.name);
    skins_.push_back(skinIndex);
    return static_cast<int>(skeletonNodes_.size() - 1);
}

void GlbFile::addGeometry(const Geometry& g, int skeleton) {
    // Checked before anything is appended, so a rejected name leaves the model unchanged.
    if (g.name.find('.') != std::string::npos || g.name.find('/') != std::string::npos) {
        throw std::invalid_argument("inner name with '.' or '/': " + g.name);
    }
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = addAccessor(g.positions.data(), g.positions.size() * sizeof(glm::vec3),
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, g.positions.size(),
                                              TINYGLTF_TARGET_ARRAY_BUFFER, true, &g.positions);
    // Normals are written for every geometry, while the UV and skin streams are optional. Each
    // stream present needs one entry per position.
    prim.attributes["NORMAL"] = addAccessor(g.normals.data(), g.normals.size() * sizeof(glm::vec3),
                                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, g.normals.size(),
                                            TINYGLTF_TARGET_ARRAY_BUFFER);
    if (!g.uv0.empty()) {
        prim.attributes["TEXCOORD_0"] = addAccessor(g.uv0.data(), g.uv0.size() * sizeof(glm::vec2),
                                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, g.uv0.size(),
                                                    TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (!g.uv1.empty()) {
        prim.attributes["TEXCOORD_1"] = addAccessor(g.uv1.data(), g.uv1.size() * sizeof(glm::vec2),
                                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, g.uv1.size(),
                                                    TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    if (g.skinned()) {
        // The values are positions in the skin's joint list, that is joint ids, not node indices.
        prim.attributes["JOINTS_0"] = addAccessor(g.joints.data(), g.joints.size() * sizeof(glm::u16vec4),
                                                  TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4,
                                                  g.joints.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["WEIGHTS_0"] = addAccessor(g.weights.data(), g.weights.size() * sizeof(glm::vec4),
                                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, g.weights.size(),
                                                   TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    prim.indices = addAccessor(g.indices.data(), g.indices.size() * sizeof(std::uint32_t),
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, g.indices.size(),
                               TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh mesh;
    mesh.name = g.name;
    mesh.primitives.push_back(prim);
    model_->meshes.push_back(mesh);

    tinygltf::Node node;
    node.name = g.name;
    node.mesh = static_cast<int>(model_->meshes.size() - 1);
    // A skeleton added without a skin yields -1 here, which tinygltf takes as no skin. An unknown
    // skeleton index makes at() throw.
    if (g.skinned() && skeleton >= 0) node.skin = skins_.at(static_cast<std::size_t>(skeleton));
    model_->nodes.push_back(node);
    model_->scenes[0].nodes.push_back(static_cast<int>(model_->nodes.size() - 1));
}

// Needs at least one key, times in ascending order, and a rotation and translation for each joint
// at each key.
void GlbFile::addClip(const ClipDef& clip, int skeleton) {
    const std::vector<int>& nodes = skeletonNodes_.at(static_cast<std::size_t>(skeleton));
    std::vector<float> times;
    for (int t : clip.timesMs) times.push_back(static_cast<float>(t) / 1000.0f);
    const int input = addAccessor(times.data(), times.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                  TINYGLTF_TYPE_SCALAR, times.size(), 0);
    // This reference is used up before the next addAccessor call, which may reallocate the
    // accessor list and leave it dangling.
    auto& input_accessor = model_->accessors[static_cast<std::size_t>(input)];
    input_accessor.minValues = {times.front()};
    input_accessor.maxValues = {times.back()};

    tinygltf::Animation anim;
    anim.name = clip.name;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        std::vector<float> rot, tra;
        for (std::size_t k = 0; k < clip.timesMs.size(); ++k) {
            const glm::quat q = clip.rotations[k][j];
            // glTF stores quaternions as x, y, z, w, whereas the glm constructor takes w first.
            rot.insert(rot.end(), {q.x, q.y, q.z, q.w});
            const glm::vec3 t = clip.translations[k][j];
            tra.insert(tra.end(), {t.x, t.y, t.z});
        }
        const int r = addAccessor(rot.data(), rot.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                  TINYGLTF_TYPE_VEC4, clip.timesMs.size(), 0);
        const int t = addAccessor(tra.data(), tra.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                  TINYGLTF_TYPE_VEC3, clip.timesMs.size(), 0);
        // All samplers share the one time accessor. Joint j gets sampler 2j for rotation and 2j +
        // 1 for translation.
        for (const auto& [output, path] : {std::pair{r, "rotation"}, std::pair{t, "translation"}}) {
            tinygltf::AnimationSampler sampler;
            sampler.input = input;
            sampler.output = output;
            sampler.interpolation = "LINEAR";
            anim.samplers.push_back(sampler);
            tinygltf::AnimationChannel channel;
            channel.sampler = static_cast<int>(anim.samplers.size() - 1);
            channel.target_node = nodes[j];
            channel.target_path = path;
            anim.channels.push_back(channel);
        }
    }
    tinygltf::Value::Object extras;
    extras["loop"] = tinygltf::Value(clip.loop);
    extras["skeleton"] = tinygltf::Value(skeletonNames_.at(static_cast<std::size_t>(skeleton)));
    anim.extras = tinygltf::Value(extras);
    model_->animations.push_back(anim);
}

std::vector<std::uint8_t> GlbFile::toBytes() const {
    // Naming the buffer on a copy keeps the stored model as it was, so more can be added and
    // written later.
    tinygltf::Model model = *model_;
    model.buffers[0].name = "data";
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The last two arguments turn pretty printing off and binary .glb output on.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) {
        throw std::runtime_error("tinygltf could not write the model");
    }
    const std::string s = out.str();
    return {s.begin(), s.end()};
}

}  // namespace wk::assetgen
