/*
 * Assembles a glTF model step by step and serializes it without touching the disk. The add
 * functions append to the model and return the new index, which callers use to link meshes, nodes
 * and accessors. glb() writes the model as it stands at that moment, so a test can change or
 * damage it through model() first.
 */
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Builds small .glb files in memory for loader tests: one buffer, one view per accessor.
class GlbBuilder {
public:
    // addAccessor() writes to buffer 0, so that buffer has to exist from the start.
    GlbBuilder() { model_.buffers.emplace_back(); model_.asset.version = "2.0"; }

    tinygltf::Model& model() { return model_; }

    // T is the type of one component, not of a vector, and must match componentType, since the
    // bytes are copied as they are.
    template <class T>
    int addAccessor(const std::vector<T>& values, int componentType, int type, bool normalized = false) {
        std::vector<unsigned char>& data = model_.buffers[0].data;
        while (data.size() % 4) data.push_back(0);
        // Taken after the padding, so each accessor starts at a multiple of 4: after three 16-bit
        // indices (6 bytes) the next begins at 8.
        const std::size_t offset = data.size();
        data.resize(offset + values.size() * sizeof(T));
        std::memcpy(data.data() + offset, values.data(), values.size() * sizeof(T));

        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = values.size() * sizeof(T);
        model_.bufferViews.push_back(view);

        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model_.bufferViews.size() - 1);
        a.componentType = componentType;
        a.type = type;
        a.normalized = normalized;
        // Counted in elements, not components: 12 floats of type VEC3 make 4.
        a.count = values.size() / static_cast<std::size_t>(components(type));
        model_.accessors.push_back(a);
        return static_cast<int>(model_.accessors.size() - 1);
    }
    int addFloats(const std::vector<float>& v, int type) { return addAccessor(v, TINYGLTF_COMPONENT_TYPE_FLOAT, type); }

    // A mesh with one primitive per entry of primitives; returns the mesh index.
    int addMesh(const std::string& name, const std::vector<tinygltf::Primitive>& primitives) {
        tinygltf::Mesh m;
        m.name = name;
        m.primitives = primitives;
        model_.meshes.push_back(m);
        return static_cast<int>(model_.meshes.size() - 1);
    }

    int addNode(const std::string& name, std::vector<double> translation = {}, std::vector<double> rotation = {}) {
        tinygltf::Node n;
        n.name = name;
        n.translation = std::move(translation);
        n.rotation = std::move(rotation);
        model_.nodes.push_back(n);
        return static_cast<int>(model_.nodes.size() - 1);
    }

    std::vector<std::uint8_t> glb() const {
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        // The flags turn pretty printing off and binary output on.
        writer.WriteGltfSceneToStream(&model_, out, false, true);
        const std::string s = out.str();
        return {s.begin(), s.end()};
    }

    static int components(int type) {
        switch (type) {
            case TINYGLTF_TYPE_SCALAR: return 1;
            case TINYGLTF_TYPE_VEC2: return 2;
            case TINYGLTF_TYPE_VEC3: return 3;
            case TINYGLTF_TYPE_VEC4: return 4;
            case TINYGLTF_TYPE_MAT4: return 16;
            default: return 1;
        }
    }

private:
    tinygltf::Model model_;
};
