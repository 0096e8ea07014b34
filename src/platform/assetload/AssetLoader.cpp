/*
 * Turns asset bytes into engine objects and hands them out later through signals. Parsing tells
 * the file type from its content and queues notices in pending_; posting then asks the host to run
 * the delivery, which empties that queue. When several files are loaded together, worker threads
 * only parse, and posting waits until they have all joined. The alive_ token lets posted tasks and
 * the delivery loop notice that the loader is gone.
 */
#include "platform/assetload/AssetLoader.h"

#include "platform/assetload/GltfParser.h"
#include "platform/core/PlatformError.h"
#include "platform/image/ImageCodec.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Skeleton.h"
#include "platform/scene/Texture.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <limits>
#include <system_error>
#include <thread>

namespace wk {

namespace {

// Unpacks flat component arrays: three values per position, normal or tangent, two per UV and four
// per vertex for joints and weights. A stream the file lacks stays empty instead of being filled
// with zeros.
std::shared_ptr<Geometry> makeGeometry(const GltfGeometryData& data) {
    auto geometry = std::make_shared<Geometry>();
    for (const GltfPrimitiveData& p : data.parts) {
        SubGeometry& part = geometry->addPart();
        const std::size_t n = p.vertexCount();
        part.positions.resize(n);
        for (std::size_t i = 0; i < n; ++i) part.positions[i] = {p.positions[i * 3], p.positions[i * 3 + 1], p.positions[i * 3 + 2]};
        if (!p.normals.empty()) {
            part.normals.resize(n);
            for (std::size_t i = 0; i < n; ++i) part.normals[i] = {p.normals[i * 3], p.normals[i * 3 + 1], p.normals[i * 3 + 2]};
        }
        if (!p.tangents.empty()) {
            part.tangents.resize(n);
            for (std::size_t i = 0; i < n; ++i) part.tangents[i] = {p.tangents[i * 3], p.tangents[i * 3 + 1], p.tangents[i * 3 + 2]};
        }
        if (!p.uv0.empty()) {
            part.uv0.resize(n);
            for (std::size_t i = 0; i < n; ++i) part.uv0[i] = {p.uv0[i * 2], p.uv0[i * 2 + 1]};
        }
        if (!p.uv1.empty()) {
            part.uv1.resize(n);
            for (std::size_t i = 0; i < n; ++i) part.uv1[i] = {p.uv1[i * 2], p.uv1[i * 2 + 1]};
        }
        if (!p.joints.empty()) {
            part.jointIndices.resize(n);
            part.jointWeights.resize(n);
            // Starts at 1, so a part whose weights are all zero still reads one joint per vertex.
            int perVertex = 1;
            for (std::size_t i = 0; i < n; ++i) {
                int used = 0;
                for (std::size_t c = 0; c < 4; ++c) {
                    const std::uint32_t j = p.joints[i * 4 + c];
                    // Indices are stored in 16 bits, where 65536 would wrap to joint 0.
                    if (j > std::numeric_limits<std::uint16_t>::max()) throw PlatformError("joint index out of range");
                    part.jointIndices[i][static_cast<int>(c)] = static_cast<std::uint16_t>(j);
                    part.jointWeights[i][static_cast<int>(c)] = p.weights[i * 4 + c];
                    // Takes the last slot in use, not the number of non-zero weights: 0.5, 0, 0.5,
                    // 0 gives 3, since a count of 2 would lose the third slot.
                    if (p.weights[i * 4 + c] != 0.0f) used = static_cast<int>(c) + 1;
                }
                perVertex = std::max(perVertex, used);
            }
            part.jointsPerVertex = perVertex;
        }
        part.indices = p.indices;
    }
    // Normals and tangents the file lacks are derived; the vertex order stays as written.
    geometry->commit();
    return geometry;
}

// Joints are added in file order, because parent indices refer to places in that order. A
// PlatformError raised here gets the skin's name in parseModel.
std::shared_ptr<Skeleton> makeSkeleton(const GltfSkeletonData& data) {
    auto skeleton = std::make_shared<Skeleton>();
    for (const GltfJointData& j : data.joints) {
        Joint joint;
        joint.name = j.name;
        joint.parentIndex = j.parent;
        // make_mat4 reads 16 values in column-major order; the result is then widened to double.
        joint.inverseBindPose = glm::dmat4(glm::make_mat4(j.inverseBind.data()));
        skeleton->addJoint(std::move(joint));
    }
    return skeleton;
}

std::shared_ptr<SkeletonClipData> makeClip(const GltfClipData& data) {
    auto clip = std::make_shared<SkeletonClipData>();
    clip->name = data.name;
    clip->looping = data.looping;
    clip->durations = data.durations;
    clip->frames.resize(data.frames.size());
    for (std::size_t f = 0; f < data.frames.size(); ++f) {
        std::vector<JointPose>& poses = clip->frames[f].jointPoses;
        poses.resize(data.frames[f].size());
        for (std::size_t j = 0; j < poses.size(); ++j) {
            const GltfJointKey& k = data.frames[f][j];
            // The glm constructor takes w first while the key stores it last: a key of 0, 0, 0, 1
            // becomes the identity.
            poses[j].orientation = glm::dquat(k.orientation[3], k.orientation[0], k.orientation[1], k.orientation[2]);
            poses[j].translation = glm::dvec3(k.translation[0], k.translation[1], k.translation[2]);
        }
    }
    return clip;
}

}  // namespace

AssetLoader::AssetLoader(Poster poster) : poster_(std::move(poster)), alive_(std::make_shared<bool>(true)) {}

AssetLoader::~AssetLoader() = default;

std::string AssetLoader::assetId(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    // The folder part is cut before the dot is searched, so a dot in a folder name does no harm:
    // "a.b/hero" gives "hero", and "models/hero.v2.glb" gives "hero.v2".
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string_view::npos) base = base.substr(0, dot);
    return std::string(base);
}

// A parse error becomes a notice instead of leaving this call, so the delivery is posted for
// broken files too.
void AssetLoader::load(const std::string& name, std::span<const std::uint8_t> bytes) {
    parse(name, bytes);
    post();
}

void AssetLoader::loadAll(std::span<const Job> jobs, unsigned maxThreads) {
    // The caller counts as one thread: 3 jobs with maxThreads 8 give 2 helpers, and no jobs give
    // 0. A maxThreads of 0 is treated as 1, which leaves all the work to the caller.
    const std::size_t helpers = std::min<std::size_t>(jobs.size(), std::max(1u, maxThreads)) - (jobs.empty() ? 0 : 1);
    std::atomic<std::size_t> next{0};
    auto work = [&jobs, &next] {
        // The atomic counter gives each index to one thread, and a thread that finishes early
        // takes the next file. Jobs need different loaders, because parse changes pending_ without
        // a lock.
        for (std::size_t i = next++; i < jobs.size(); i = next++) jobs[i].loader->parse(jobs[i].name, jobs[i].bytes);
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the caller's own does the rest.
    }
    work();
    // Joining must come before posting: the threads use this call's locals, and a delivery must
    // not read pending_ while it is being filled.
    for (std::thread& t : threads) t.join();
    for (const Job& job : jobs) job.loader->post();
}

void AssetLoader::parse(const std::string& name, std::span<const std::uint8_t> bytes) {
    // Remembers where this file's notices begin, so a failure drops only those and keeps earlier
    // files' notices.
    const std::size_t before = pending_.size();
    try {
        if (bytes.empty()) {
            throw PlatformError(name + ": the file is missing");
        } else if (GltfParser::looksLikeGlb(bytes)) {
            parseModel(name, bytes);
        } else if (ImageCodec::sniff(bytes) == ImageFormat::Png || ImageCodec::sniff(bytes) == ImageFormat::Jpeg) {
            parseImage(name, bytes);
        } else {
            throw PlatformError(name + ": not a model or image file");
        }
    } catch (const std::exception& e) {
        // Nothing of a broken file is delivered but the error and its end.
        pending_.resize(before, Notice{Notice::Kind::End, {}, {}, {}, {}, {}, {}});
        std::string message = e.what();
        // Adds the file name only if the message lacks it, so errors that already carry it are not
        // prefixed twice.
        if (message.find(name) == std::string::npos) message = name + ": " + message;
        pending_.push_back({Notice::Kind::Error, name, message, {}, {}, {}, {}});
    }
    // Stands after the try block so that success and failure both end the file.
    pending_.push_back({Notice::Kind::End, name, {}, {}, {}, {}, {}});
}

// One task delivers whatever is queued when it runs, so after two loads the second task may find
// nothing left. The token is tested before the loader is touched.
void AssetLoader::post() {
    if (poster_) {
        std::weak_ptr<bool> alive = alive_;
        poster_([this, alive] {
            if (alive.lock()) deliverPending();
        });
    }
}

void AssetLoader::parseModel(const std::string& name, std::span<const std::uint8_t> bytes) {
    const GltfContent content = GltfParser::parse(bytes, name);
    for (const GltfGeometryData& g : content.geometries)
        pending_.push_back({Notice::Kind::Geometry, assetId(g.name), {}, {}, makeGeometry(g), {}, {}});
    for (const GltfSkeletonData& s : content.skeletons) {
        try {
            pending_.push_back({Notice::Kind::Skeleton, assetId(s.name), {}, {}, {}, makeSkeleton(s), {}});
        } catch (const PlatformError& e) {
            // Includes the file name, so parse leaves this message as it is.
            throw PlatformError(name + ": skin \"" + s.name + "\": " + e.what());
        }
    }
    for (const GltfClipData& c : content.clips)
        pending_.push_back({Notice::Kind::Clip, assetId(c.name), {}, {}, {}, {}, makeClip(c)});
}

void AssetLoader::parseImage(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::shared_ptr<Image> image = ImageCodec::decode(bytes, name);
    // Must be read before the image is moved into the texture.
    const bool alpha = image->transparent();
    const std::string id = assetId(name);
    std::shared_ptr<Texture> texture = Texture::fromAsset(id, std::move(image), alpha);
    pending_.push_back({Notice::Kind::Texture, id, {}, std::move(texture), {}, {}, {}});
}

// Notices queued by a listener during delivery go into the emptied pending_; they wait for a later
// call and are not counted here.
std::size_t AssetLoader::deliverPending() {
    // Listeners may load more files or destroy the loader: work from a local copy.
    std::vector<Notice> notices;
    notices.swap(pending_);
    const std::weak_ptr<bool> alive = alive_;
    std::size_t delivered = 0;
    for (const Notice& n : notices) {
        switch (n.kind) {
            case Notice::Kind::Texture: textureParsed.emit(n.name, n.texture); break;
            case Notice::Kind::Geometry: geometryParsed.emit(n.name, n.geometry); break;
            case Notice::Kind::Skeleton: skeletonParsed.emit(n.name, n.skeleton); break;
            case Notice::Kind::Clip: clipParsed.emit(n.name, n.clip); break;
            case Notice::Kind::Error: loadFailed.emit(n.name, n.message); break;
            case Notice::Kind::End: endOfFile.emit(n.name); break;
        }
        ++delivered;
        // After a listener has destroyed the loader, its signals are gone too, so only locals may
        // be used and the remaining notices are dropped.
        if (alive.expired()) break;
    }
    return delivered;
}

}  // namespace wk
