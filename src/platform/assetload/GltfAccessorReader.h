#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace wk {

// Reads glTF accessors into flat arrays with every offset, stride and count checked against the
// buffers, so a hostile or truncated file fails with a message instead of reading out of bounds.
// Sparse accessors are refused. Errors throw wk::PlatformError with the accessor index.
class GltfAccessorReader {
public:
    explicit GltfAccessorReader(const tinygltf::Model& model) : model_(model) {}

    // Components per element of the accessor's type (1 for SCALAR, 3 for VEC3, 16 for MAT4...).
    int componentsOf(int accessorIndex) const;
    std::size_t countOf(int accessorIndex) const;

    // Float data; integer components are normalised when the accessor says so, else converted.
    // `components` must match the accessor's type.
    std::vector<float> readFloats(int accessorIndex, int components) const;
    // Unsigned integer data (indices, joint indices); float components are refused.
    std::vector<std::uint32_t> readUints(int accessorIndex, int components) const;

private:
    struct View {
        const std::uint8_t* data = nullptr;
        std::size_t count = 0;
        std::size_t stride = 0;
        int componentType = 0;
        int components = 0;
        bool normalized = false;
    };
    View view(int accessorIndex, int components) const;

    const tinygltf::Model& model_;
};

}  // namespace wk
