/*
 * Packs joint matrices into one shared uniform buffer and binds an owner's range of it for
 * drawing. beginFrame forgets the palettes written so far; bind then reuses the owner's offset or
 * appends its rows at next_, growing or renewing the storage first when needed. A GL context must
 * be current for bind and release.
 */
#include "platform/render3d/JointPalettes.h"

#include "platform/render3d/MeshProgram.h"
#include "platform/render3d/MeshShaders.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>

#include <algorithm>

namespace wk {

namespace {

// The shader's block, whatever the palette's length: a bound range must cover all of it.
constexpr std::size_t kBlockBytes = std::size_t{MeshShaders::kMaxJoints} * MeshShaders::kJointRows * sizeof(glm::vec4);
constexpr std::size_t kFirstSlots = 16;

}  // namespace

JointPalettes::~JointPalettes() { release(); }

void JointPalettes::release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    capacity_ = next_ = 0;
    slots_.clear();
}

void JointPalettes::beginFrame() {
    orphan_ = !slots_.empty();
    slots_.clear();
    next_ = 0;
}

void JointPalettes::bind(const void* owner, const std::vector<glm::mat4>& palette) {
    // Only the owner is compared, so a palette changed after its owner's first bind in a frame is
    // not written again.
    const auto found = std::find_if(slots_.begin(), slots_.end(), [owner](const Slot& s) { return s.owner == owner; });
    std::size_t offset = 0;
    if (found != slots_.end()) {
        offset = found->offset;
    } else {
        if (alignment_ == 0) {
            GLint a = 0;
            glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &a);
            // At least 16, the size of a vec4, which also keeps the rounding below from dividing
            // by zero.
            alignment_ = static_cast<std::size_t>(std::max(a, 16));
        }
        const std::size_t joints = std::min<std::size_t>(palette.size(), MeshShaders::kMaxJoints);
        rows_.resize(joints * MeshShaders::kJointRows);
        for (std::size_t j = 0; j < joints; ++j)
            for (int r = 0; r < MeshShaders::kJointRows; ++r)
                rows_[j * MeshShaders::kJointRows + static_cast<std::size_t>(r)] = glm::row(palette[j], r);
        const std::size_t bytes = rows_.size() * sizeof(glm::vec4);
        // Rounded up so the next offset is one GL accepts: 21 joints take 1008 bytes, and an
        // alignment of 256 makes that 1024.
        const std::size_t stride = (bytes + alignment_ - 1) / alignment_ * alignment_;
        if (buffer_ == 0) glGenBuffers(1, &buffer_);
        glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
        // Room is tested for the whole block rather than the palette's bytes, as the range bound
        // below has that length.
        if (next_ + kBlockBytes > capacity_) {
            // Grown (its earlier palettes are gone with the old storage: written again on use).
            capacity_ = std::max(capacity_ * 2, kFirstSlots * stride + kBlockBytes);
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
            slots_.clear();
            next_ = 0;
            orphan_ = false;
        } else if (orphan_) {
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
            orphan_ = false;
        }
        offset = next_;
        if (bytes > 0)
            glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), rows_.data());
        slots_.push_back({owner, offset});
        // An empty palette has stride 0 but still moves on by one alignment step, so offsets stay
        // distinct.
        next_ += std::max(stride, alignment_);
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, MeshProgram::kJointBlockBinding, buffer_, static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(kBlockBytes));
}

}  // namespace wk
