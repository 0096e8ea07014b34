/*
 * Turns the bytes of a .glb into plain arrays of geometry, skeletons and clips. parse() checks the
 * leading mark and the size, has tinygltf load the model with callbacks that refuse other files,
 * then builds a table of node parents and walks the named meshes, skins and animations. The
 * helpers take their data through one GltfAccessorReader and throw on input they can't use, so a
 * caller gets the whole content or an exception. readSkin() climbs the parent table and relies on
 * nodeParents() having ruled out cycles.
 */
#include "platform/assetload/GltfParser.h"

#include "platform/assetload/GltfAccessorReader.h"
#include "platform/core/PlatformError.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace wk {

namespace {

// The loader reads only what is inside the .glb: a uri naming another file (or a path) is an
// error, never a file-system access.
bool refuseFileExists(const std::string&, void*) { return false; }
std::string refuseExpand(const std::string& path, void*) { return path; }
// Appends to err, so earlier loader messages are kept, and parse() puts the text in its exception
// when the load fails.
bool refuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "external file \"" + path + "\" is not allowed";
    return false;
}
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}
// Images are never decoded from a model file: textures come as separate PNG files.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True tells the loader that the image was handled, so a model with embedded images still
    // loads while their pixels stay undecoded.
    return true;
}

// Positions are read first because they set the vertex count n that the other attributes must
// match. On return each filled per-vertex array covers n vertices and every index is below n.
GltfPrimitiveData readPrimitive(const GltfAccessorReader& reader, const tinygltf::Primitive& prim,
                                const std::string& where) {
    // tinygltf starts mode at -1, taken here as triangles, which is glTF's default.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
        throw PlatformError(where + " is not a triangle list");
    const auto attribute = [&](const char* name) {
        const auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };

    GltfPrimitiveData p;
    const int position = attribute("POSITION");
    if (position < 0) throw PlatformError(where + " has no positions");
    p.positions = reader.readFloats(position, 3);
    const std::size_t n = p.vertexCount();
    // Compares the stated counts before the attribute is read. The tangent loop below relies on
    // it, since its stride is worked out from n.
    const auto checkCount = [&](int accessor, const char* name) {
        if (reader.countOf(accessor) != n) throw PlatformError(where + " has a " + name + " count unlike its positions");
    };

    if (const int a = attribute("NORMAL"); a >= 0) {
        checkCount(a, "normal");
        p.normals = reader.readFloats(a, 3);
    }
    if (const int a = attribute("TANGENT"); a >= 0) {
        checkCount(a, "tangent");
        // A three-component accessor is read as it is; others are asked for as 4, which throws if
        // the type does not have 4 components.
        const std::vector<float> t4 = reader.readFloats(a, reader.componentsOf(a) == 3 ? 3 : 4);
        // Comes out as 3 or 4, and the max keeps an empty primitive from dividing by zero. With n
        // = 2 and VEC4 tangents, t4 holds 8 floats, stride is 4 and vertex 1 takes t4[4] to t4[6].
        const std::size_t stride = t4.size() / std::max<std::size_t>(n, 1);
        p.tangents.resize(n * 3);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < 3; ++c) p.tangents[i * 3 + c] = t4[i * stride + c];
    }
    if (const int a = attribute("TEXCOORD_0"); a >= 0) {
        checkCount(a, "uv");
        p.uv0 = reader.readFloats(a, 2);
    }
    if (const int a = attribute("TEXCOORD_1"); a >= 0) {
        checkCount(a, "uv");
        p.uv1 = reader.readFloats(a, 2);
    }
    const int joints = attribute("JOINTS_0");
    const int weights = attribute("WEIGHTS_0");
    if ((joints >= 0) != (weights >= 0)) throw PlatformError(where + " has joints without weights or weights without joints");
    if (joints >= 0) {
        checkCount(joints, "joint");
        checkCount(weights, "weight");
        p.joints = reader.readUints(joints, 4);
        p.weights = reader.readFloats(weights, 4);
    }

    if (prim.indices >= 0) {
        p.indices = reader.readUints(prim.indices, 1);
    } else {
        // Without an index accessor the vertices are used in order, three to a triangle, so six
        // vertices give indices 0 to 5.
        p.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) p.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (p.indices.size() % 3 != 0) throw PlatformError(where + " has an index count that is no multiple of 3");
    for (const std::uint32_t i : p.indices)
        if (i >= n) throw PlatformError(where + " has an index beyond its vertices");
    return p;
}

// Parent of every node (-1 for roots), checked for cycles and bad child indices.
std::vector<int> nodeParents(const tinygltf::Model& model, const std::string& fileName) {
    // -1 also means "no parent yet", which lets the loop below refuse a node listed as a child
    // twice. Each node therefore has a single way up.
    std::vector<int> parents(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        for (const int c : model.nodes[i].children) {
            if (c < 0 || static_cast<std::size_t>(c) >= model.nodes.size() || parents[static_cast<std::size_t>(c)] != -1 ||
                static_cast<std::size_t>(c) == i)
                throw PlatformError(fileName + ": broken node hierarchy");
            parents[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    }
    // Every chain of parents must reach a root within the node count.
    for (std::size_t i = 0; i < parents.size(); ++i) {
        // With 3 nodes a sound chain takes at most 2 steps, while a loop such as 0 to 1 to 0 runs
        // until step 4 throws. readSkin() climbs the same table without a counter, so it needs
        // this check.
        std::size_t steps = 0;
        for (int p = parents[i]; p >= 0; p = parents[static_cast<std::size_t>(p)])
            if (++steps > parents.size()) throw PlatformError(fileName + ": broken node hierarchy");
    }
    return parents;
}

// Gives a node's local pose from its matrix if it has one, else from its rotation and translation.
// A missing part keeps the defaults of GltfJointKey, identity rotation and zero offset, and a
// separate scale is not read.
GltfJointKey restPose(const tinygltf::Node& node) {
    GltfJointKey k;
    if (node.matrix.size() == 16) {
        // Joint nodes carry no scale: the rotation is the upper 3x3, the translation column 3.
        const auto m = [&](int col, int row) { return node.matrix[static_cast<std::size_t>(col * 4 + row)]; };
        k.translation = {static_cast<float>(m(3, 0)), static_cast<float>(m(3, 1)), static_cast<float>(m(3, 2))};
        // The trace of a rotation matrix is 4w² - 1, so a positive trace means w is above 0.5 and
        // s, which equals 4w, is well away from zero. A quarter turn about z has trace 1, so s is
        // 2.83 and w and z both come out as 0.707.
        const double trace = m(0, 0) + m(1, 1) + m(2, 2);
        double x, y, z, w;
        if (trace > 0) {
            const double s = std::sqrt(trace + 1.0) * 2;
            w = 0.25 * s;
            x = (m(1, 2) - m(2, 1)) / s;
            y = (m(2, 0) - m(0, 2)) / s;
            z = (m(0, 1) - m(1, 0)) / s;
        } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
            // With a small w the largest diagonal entry picks the divisor instead, here s = 4x. A
            // half turn about x has the diagonal 1, -1, -1, so s is 4, x is 1 and w is 0.
            const double s = std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
            w = (m(1, 2) - m(2, 1)) / s;
            x = 0.25 * s;
            y = (m(1, 0) + m(0, 1)) / s;
            z = (m(2, 0) + m(0, 2)) / s;
        } else if (m(1, 1) > m(2, 2)) {
            const double s = std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
            w = (m(2, 0) - m(0, 2)) / s;
            x = (m(1, 0) + m(0, 1)) / s;
            y = 0.25 * s;
            z = (m(2, 1) + m(1, 2)) / s;
        } else {
            // Ties can end here because the tests above are strict. A turn of 120 degrees about
            // (1, 1, 1) has an all-zero diagonal, giving s = 2 and 0.5 for all four components.
            const double s = std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
            w = (m(0, 1) - m(1, 0)) / s;
            x = (m(2, 0) + m(0, 2)) / s;
            y = (m(2, 1) + m(1, 2)) / s;
            z = 0.25 * s;
        }
        k.orientation = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
        return k;
    }
    if (node.rotation.size() == 4)
        for (std::size_t i = 0; i < 4; ++i) k.orientation[i] = static_cast<float>(node.rotation[i]);
    if (node.translation.size() == 3)
        for (std::size_t i = 0; i < 3; ++i) k.translation[i] = static_cast<float>(node.translation[i]);
    return k;
}

// Joints keep the skin's listed order, so a joint index agrees with the one readAnimation() takes
// from the same skin.
GltfSkeletonData readSkin(const GltfAccessorReader& reader, const tinygltf::Model& model, const tinygltf::Skin& skin,
                          const std::vector<int>& parents, const std::string& where) {
    GltfSkeletonData s;
    s.name = skin.name;
    // Maps a node index to its place in skin.joints. It is filled completely before parents are
    // looked up, because a skin may list a child ahead of its parent.
    std::map<int, int> jointOfNode;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int node = skin.joints[j];
        if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) throw PlatformError(where + " names a missing joint node");
        if (!jointOfNode.emplace(node, static_cast<int>(j)).second) throw PlatformError(where + " lists a joint twice");
    }
    std::vector<float> ibm;
    if (skin.inverseBindMatrices >= 0) {
        // The copy below takes 16 floats per joint without a check, so the counts must agree
        // first.
        if (reader.countOf(skin.inverseBindMatrices) != skin.joints.size())
            throw PlatformError(where + " has an inverse bind matrix count unlike its joints");
        ibm = reader.readFloats(skin.inverseBindMatrices, 16);
    }
    s.joints.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const int node = skin.joints[j];
        GltfJointData& joint = s.joints[j];
        joint.name = model.nodes[static_cast<std::size_t>(node)].name;
        // The nearest ancestor that is a joint of this skin.
        for (int p = parents[static_cast<std::size_t>(node)]; p >= 0; p = parents[static_cast<std::size_t>(p)]) {
            // Nodes that are not joints are passed over: if joint node 9 hangs under plain node 7,
            // which hangs under joint node 5, its parent is node 5's place in the list. Without
            // such an ancestor parent stays -1.
            if (const auto it = jointOfNode.find(p); it != jointOfNode.end()) {
                joint.parent = it->second;
                break;
            }
        }
        if (ibm.empty()) {
            joint.inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        } else {
            std::copy_n(ibm.begin() + static_cast<std::ptrdiff_t>(j * 16), 16, joint.inverseBind.begin());
        }
    }
    return s;
}

// Value of a channel's samples at time t (ms): linear between keys (normalised for rotations),
// held before the first and after the last key.
template <std::size_t N>
std::array<float, N> sampleChannel(const std::vector<std::uint32_t>& times, const std::vector<float>& values,
                                   bool step, bool rotation, std::uint32_t t) {
    // Needs at least one time, times in ascending order and N values per time; readAnimation()
    // checks all three before it keeps a track.
    std::array<float, N> out{};
    const auto at = [&](std::size_t k) {
        std::array<float, N> v{};
        for (std::size_t c = 0; c < N; ++c) v[c] = values[k * N + c];
        return v;
    };
    if (t <= times.front()) return at(0);
    if (t >= times.back()) return at(times.size() - 1);
    // Here t lies strictly between the first and last keys, so hi is neither 0 nor the end. The
    // keys lo and hi have different times even if other keys share one, so f never divides by
    // zero. For times 0, 100, 300 and t = 150, hi is 2, lo is 1 and f is 50 / 200 = 0.25.
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t lo = hi - 1;
    if (times[lo] == t || step) return at(lo);
    const float f = static_cast<float>(t - times[lo]) / static_cast<float>(times[hi] - times[lo]);
    std::array<float, N> a = at(lo), b = at(hi);
    if (rotation) {
        // q and -q are the same rotation, so a negative dot product means the blend would go the
        // long way round; flipping b takes the shorter arc.
        float dot = 0;
        for (std::size_t c = 0; c < N; ++c) dot += a[c] * b[c];
        if (dot < 0)
            for (auto& c : b) c = -c;
    }
    // A straight blend shortens a quaternion: halfway between two unit ones with dot product 0 the
    // length is 0.707. Dividing by the length brings it back to 1, and a zero result is left
    // alone.
    float len = 0;
    for (std::size_t c = 0; c < N; ++c) {
        out[c] = a[c] + (b[c] - a[c]) * f;
        len += out[c] * out[c];
    }
    if (rotation && len > 0)
        for (auto& c : out) c /= std::sqrt(len);
    return out;
}

// Maps nodes to joints, reads the tracks, gathers the key times of all tracks, then samples every
// track at every one of those times to build full poses.
GltfClipData readAnimation(const GltfAccessorReader& reader, const tinygltf::Model& model,
                           const tinygltf::Animation& anim, const std::string& where) {
    GltfClipData clip;
    clip.name = anim.name;
    if (anim.extras.IsObject() && anim.extras.Has("loop")) {
        const tinygltf::Value& loop = anim.extras.Get("loop");
        // A bool is used as it is and a non-zero number means true; other types leave the clip not
        // looping.
        clip.looping = loop.IsBool() ? loop.Get<bool>() : (loop.IsNumber() && loop.GetNumberAsDouble() != 0);
    }

    // Joint index of a target node: its place in the skin that holds it, or, in a file without
    // skins, its node index (clip files list their joint nodes first, in joint order).
    std::vector<int> jointOfNode(model.nodes.size(), -1);
    std::size_t jointCount = 0;
    const tinygltf::Skin* skin = nullptr;
    // The first channel whose target belongs to a skin chooses the skin for the whole clip.
    // Targets outside that skin keep -1 and are skipped below.
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
        for (const tinygltf::Skin& s : model.skins)
            if (std::find(s.joints.begin(), s.joints.end(), ch.target_node) != s.joints.end()) {
                skin = &s;
                break;
            }
        if (skin) break;
    }
    if (skin) {
        for (std::size_t j = 0; j < skin->joints.size(); ++j) {
            const int node = skin->joints[j];
            if (node >= 0 && static_cast<std::size_t>(node) < model.nodes.size()) jointOfNode[static_cast<std::size_t>(node)] = static_cast<int>(j);
        }
        jointCount = skin->joints.size();
    } else {
        // The highest target sets the joint count: targets 0 and 2 give three joints, and joint 1
        // keeps its rest pose.
        int maxNode = -1;
        for (const tinygltf::AnimationChannel& ch : anim.channels) maxNode = std::max(maxNode, ch.target_node);
        for (int i = 0; i <= maxNode && static_cast<std::size_t>(i) < model.nodes.size(); ++i) jointOfNode[static_cast<std::size_t>(i)] = i;
        jointCount = static_cast<std::size_t>(maxNode + 1);
    }

    struct Track {
        int joint;
        bool rotation;
        bool step;
        std::vector<std::uint32_t> times;
        std::vector<float> values;
    };
    std::vector<Track> tracks;
    std::set<std::uint32_t> allTimes;
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
        // Other paths, such as scale, have no field in GltfJointKey and are dropped before their
        // samplers are looked at.
        if (ch.target_path != "rotation" && ch.target_path != "translation") continue;
        if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= model.nodes.size())
            throw PlatformError(where + " targets a missing node");
        if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size())
            throw PlatformError(where + " uses a missing sampler");
        const int joint = jointOfNode[static_cast<std::size_t>(ch.target_node)];
        if (joint < 0) continue;  // a node outside the skeleton
        const tinygltf::AnimationSampler& sampler = anim.samplers[static_cast<std::size_t>(ch.sampler)];
        // Cubic keys store tangents beside each value, a layout sampleChannel() does not read.
        if (sampler.interpolation == "CUBICSPLINE") throw PlatformError(where + " uses cubic spline keys");
        Track t;
        t.joint = joint;
        t.rotation = ch.target_path == "rotation";
        t.step = sampler.interpolation == "STEP";
        const std::vector<float> seconds = reader.readFloats(sampler.input, 1);
        if (seconds.empty()) throw PlatformError(where + " has a channel without keys");
        t.values = reader.readFloats(sampler.output, t.rotation ? 4 : 3);
        if (t.values.size() != seconds.size() * (t.rotation ? 4 : 3))
            throw PlatformError(where + " has a key count unlike its values");
        t.times.reserve(seconds.size());
        for (const float s : seconds) {
            // NaN fails both comparisons, so without isfinite() it would pass as a valid time.
            if (!std::isfinite(s) || s < 0 || s > 4.0e6f) throw PlatformError(where + " has a bad key time");
            const auto ms = static_cast<std::uint32_t>(std::lround(static_cast<double>(s) * 1000.0));
            // Compared after rounding, so equal times are allowed. Keys at 0.0101 s and 0.0104 s
            // both become 10 ms: the track keeps two keys, while allTimes holds one entry.
            if (!t.times.empty() && ms < t.times.back()) throw PlatformError(where + " has key times out of order");
            t.times.push_back(ms);
            allTimes.insert(ms);
        }
        tracks.push_back(std::move(t));
    }
    if (allTimes.empty()) throw PlatformError(where + " has no rotation or translation keys");

    // Every frame starts as a copy of this, so a joint without a track, or with just its rotation
    // or translation keyed, keeps rest values for what is not keyed.
    std::vector<GltfJointKey> rest(jointCount);
    for (std::size_t node = 0; node < model.nodes.size(); ++node)
        if (jointOfNode[node] >= 0) rest[static_cast<std::size_t>(jointOfNode[node])] = restPose(model.nodes[node]);

    // The set yields sorted, distinct times, so every duration except the last is at least 1 ms.
    const std::vector<std::uint32_t> times(allTimes.begin(), allTimes.end());
    clip.frames.assign(times.size(), rest);
    for (std::size_t f = 0; f < times.size(); ++f) {
        for (const Track& t : tracks) {
            // With rotation keys at 0 and 100 and translation keys at 0 and 50, frames fall at 0,
            // 50 and 100: rotation is sampled between its keys at 50 and translation is held at
            // 100. If two tracks drive the same part of a joint, the later one wins.
            GltfJointKey& key = clip.frames[f][static_cast<std::size_t>(t.joint)];
            if (t.rotation)
                key.orientation = sampleChannel<4>(t.times, t.values, t.step, true, times[f]);
            else
                key.translation = sampleChannel<3>(t.times, t.values, t.step, false, times[f]);
        }
        // Times 0, 33 and 100 give durations 33, 67 and 0.
        clip.durations.push_back(f + 1 < times.size() ? times[f + 1] - times[f] : 0);
    }
    return clip;
}

}  // namespace

// The length test comes first so that memcmp() stays inside a short span. Only the four-byte mark
// is tested; the loader deals with the rest of the header.
bool GltfParser::looksLikeGlb(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

GltfContent GltfParser::parse(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    if (!looksLikeGlb(bytes)) throw PlatformError(fileName + ": not a binary glTF file");
    // The loader takes the length as an unsigned int, so the cast below would cut a larger size
    // short.
    if (bytes.size() > 0xFFFFFFFFu) throw PlatformError(fileName + ": file too large");

    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks fs{};
    fs.FileExists = &refuseFileExists;
    fs.ExpandFilePath = &refuseExpand;
    fs.ReadWholeFile = &refuseRead;
    fs.WriteWholeFile = &refuseWrite;
    fs.user_data = nullptr;
    // The callbacks must be set before the load call, which is when tinygltf would open files or
    // decode images.
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(&skipImage, nullptr);

    tinygltf::Model model;
    std::string err;
    std::string warn;
    const bool ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                static_cast<unsigned int>(bytes.size()), "");
    if (!ok) throw PlatformError(fileName + ": broken glTF: " + (err.empty() ? "unknown error" : err));

    // A buffer whose bytes were decoded from the uri itself has data and passes.
    for (const tinygltf::Buffer& b : model.buffers)
        if (!b.uri.empty() && b.data.empty()) throw PlatformError(fileName + ": refers to an external buffer");

    try {
        // The reader refers to model, while content receives copies and so can outlive both.
        const GltfAccessorReader reader(model);
        const std::vector<int> parents = nodeParents(model, fileName);
        GltfContent content;
        for (const tinygltf::Mesh& mesh : model.meshes) {
            // Unnamed meshes, skins and animations are left out of the result without being read.
            // An unnamed skin can still give readAnimation() its joint order.
            if (mesh.name.empty()) continue;
            GltfGeometryData g;
            g.name = mesh.name;
            for (std::size_t i = 0; i < mesh.primitives.size(); ++i)
                g.parts.push_back(readPrimitive(reader, mesh.primitives[i],
                                                "mesh \"" + mesh.name + "\" primitive " + std::to_string(i)));
            content.geometries.push_back(std::move(g));
        }
        for (const tinygltf::Skin& skin : model.skins) {
            if (skin.name.empty()) continue;
            content.skeletons.push_back(readSkin(reader, model, skin, parents, "skin \"" + skin.name + "\""));
        }
        for (const tinygltf::Animation& anim : model.animations) {
            if (anim.name.empty()) continue;
            content.clips.push_back(readAnimation(reader, model, anim, "animation \"" + anim.name + "\""));
        }
        return content;
    } catch (const PlatformError& e) {
        // Messages from the accessor reader, readPrimitive(), readSkin() and readAnimation() name
        // just the item at fault, so the file name is added here. Exceptions of other types pass
        // through unchanged.
        throw PlatformError(fileName + ": " + e.what());
    }
}

}  // namespace wk
