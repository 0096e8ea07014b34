/*
 * Turns one glTF accessor at a time into a flat array of floats or unsigned integers. Both read
 * methods first call view(), which finds the accessor, its buffer view and its buffer, checks that
 * the last element ends inside them, and returns a pointer, stride and format. The read loops then
 * step through the bytes with no bounds checks of their own, so they depend wholly on view(). The
 * object keeps a reference to the model, which must outlive it, while the returned vectors are
 * copies.
 */
#include "platform/assetload/GltfAccessorReader.h"

#include "platform/core/PlatformError.h"

#include <tiny_gltf.h>

#include <cstring>
#include <limits>

namespace wk {

namespace {

// Bytes per component, with 0 for a type that view() must reject. A case added here widens what
// view() lets through, and readFloats() would give 0 for it until its switch handles it too.
int componentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// VEC4 and MAT2 both give 4, so a caller that asks view() for 4 components accepts either type.
int typeComponents(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT2: return 4;
        case TINYGLTF_TYPE_MAT3: return 9;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

// Copies the bytes out because an accessor's offset and stride need not place p on a multiple of
// sizeof(T), and reading through a cast pointer would then be undefined.
template <class T>
T readRaw(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

std::string accessorLabel(int index) { return "accessor " + std::to_string(index); }

}  // namespace

int GltfAccessorReader::componentsOf(int accessorIndex) const {
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model_.accessors.size())
        throw PlatformError("missing " + accessorLabel(accessorIndex));
    return typeComponents(model_.accessors[static_cast<std::size_t>(accessorIndex)].type);
}

// Reports the count as the accessor states it, before view() has compared it with the buffer, so
// it is no proof that the data exists.
std::size_t GltfAccessorReader::countOf(int accessorIndex) const {
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model_.accessors.size())
        throw PlatformError("missing " + accessorLabel(accessorIndex));
    return model_.accessors[static_cast<std::size_t>(accessorIndex)].count;
}

// The checks run from accessor to buffer view to buffer, each one making the next lookup valid.
// The View points into the model's buffer and owns nothing.
GltfAccessorReader::View GltfAccessorReader::view(int accessorIndex, int components) const {
    const std::string label = accessorLabel(accessorIndex);
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model_.accessors.size())
        throw PlatformError("missing " + label);
    const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(accessorIndex)];
    // A sparse accessor keeps replacement values apart from its buffer view, so reading the view
    // alone would give wrong elements.
    if (a.sparse.isSparse) throw PlatformError(label + " is sparse");
    if (typeComponents(a.type) != components) throw PlatformError(label + " has the wrong element type");
    const int csize = componentSize(a.componentType);
    if (csize == 0) throw PlatformError(label + " has an unsupported component type");

    View v;
    v.count = a.count;
    v.componentType = a.componentType;
    v.components = components;
    v.normalized = a.normalized;
    // An empty accessor needs no buffer view: data stays null and the read loops run zero times.
    // Returning here also keeps count - 1 below from wrapping round to a huge value.
    if (a.count == 0) return v;

    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size())
        throw PlatformError(label + " has no buffer view");
    const tinygltf::BufferView& bv = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= model_.buffers.size())
        throw PlatformError(label + " refers to a missing buffer");
    const std::vector<unsigned char>& buf = model_.buffers[static_cast<std::size_t>(bv.buffer)].data;

    const std::size_t elemSize = static_cast<std::size_t>(csize) * static_cast<std::size_t>(components);
    // A byteStride of 0 means tightly packed elements, so float VEC3 data gets 12.
    const std::size_t stride = bv.byteStride != 0 ? bv.byteStride : elemSize;
    if (stride < elemSize) throw PlatformError(label + " has a stride smaller than its element");

    // Overflow-safe form of: viewOffset + accessorOffset + stride * (count - 1) + elemSize <= size.
    const std::size_t size = buf.size();
    if (bv.byteOffset > size || bv.byteLength > size - bv.byteOffset)
        throw PlatformError(label + " lies outside its buffer");
    const std::size_t viewEnd = bv.byteOffset + bv.byteLength;
    // This sum can wrap for a huge accessor offset, but start is not used until the next line has
    // limited that offset to the view's length.
    const std::size_t start = bv.byteOffset + a.byteOffset;
    if (a.byteOffset > bv.byteLength) throw PlatformError(label + " lies outside its buffer view");
    if (a.count - 1 > (std::numeric_limits<std::size_t>::max() - elemSize) / stride)
        throw PlatformError(label + " is too large");
    // The last element needs elemSize bytes, not a full stride. Ten float VEC3 elements at stride
    // 24 span 24 * 9 + 12 = 228 bytes.
    const std::size_t span = stride * (a.count - 1) + elemSize;
    if (span > viewEnd - start) throw PlatformError(label + " lies outside its buffer view");

    v.data = buf.data() + start;
    v.stride = stride;
    return v;
}

std::vector<float> GltfAccessorReader::readFloats(int accessorIndex, int components) const {
    const View v = view(accessorIndex, components);
    // Sized after view() has passed, so a count larger than the buffer can hold throws before this
    // allocates.
    std::vector<float> out(v.count * static_cast<std::size_t>(components));
    const int csize = componentSize(v.componentType);
    for (std::size_t i = 0; i < v.count; ++i) {
        const std::uint8_t* e = v.data + i * v.stride;
        for (int c = 0; c < components; ++c) {
            const std::uint8_t* p = e + c * csize;
            float f = 0;
            switch (v.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: f = readRaw<float>(p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                    const float x = readRaw<std::uint8_t>(p);
                    f = v.normalized ? x / 255.0f : x;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const float x = readRaw<std::int8_t>(p);
                    // Signed bytes reach -128, and -128 / 127 is about -1.008, so the result is
                    // clamped to -1. The 16-bit case below does the same for -32768.
                    f = v.normalized ? std::max(x / 127.0f, -1.0f) : x;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    const float x = readRaw<std::uint16_t>(p);
                    f = v.normalized ? x / 65535.0f : x;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    const float x = readRaw<std::int16_t>(p);
                    f = v.normalized ? std::max(x / 32767.0f, -1.0f) : x;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: f = static_cast<float>(readRaw<std::uint32_t>(p)); break;
                case TINYGLTF_COMPONENT_TYPE_INT: f = static_cast<float>(readRaw<std::int32_t>(p)); break;
                default: break;
            }
            // The output is packed whatever the source stride: for VEC3, component 1 of element 2
            // lands at out[7].
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = f;
        }
    }
    return out;
}

// Walks the data as readFloats() does, but widens each value to 32 bits and ignores the normalized
// flag.
std::vector<std::uint32_t> GltfAccessorReader::readUints(int accessorIndex, int components) const {
    const View v = view(accessorIndex, components);
    std::vector<std::uint32_t> out(v.count * static_cast<std::size_t>(components));
    const int csize = componentSize(v.componentType);
    for (std::size_t i = 0; i < v.count; ++i) {
        const std::uint8_t* e = v.data + i * v.stride;
        for (int c = 0; c < components; ++c) {
            const std::uint8_t* p = e + c * csize;
            std::uint32_t u = 0;
            switch (v.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: u = readRaw<std::uint8_t>(p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: u = readRaw<std::uint16_t>(p); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: u = readRaw<std::uint32_t>(p); break;
                // Raised inside the loop, so an empty accessor of another component type returns
                // an empty vector instead of throwing.
                default: throw PlatformError(accessorLabel(accessorIndex) + " does not hold unsigned integers");
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = u;
        }
    }
    return out;
}

}  // namespace wk
