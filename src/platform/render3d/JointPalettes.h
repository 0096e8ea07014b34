#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace wk {

// The skinned meshes' joint palettes of one frame in one uniform buffer: a mesh's palette is
// written once, at its first skinned part, as the top three rows of each joint's matrix, and
// every part of it binds that range. The buffer is orphaned each frame, so no draw waits for
// another's palette.
class JointPalettes {
public:
    JointPalettes() = default;
    ~JointPalettes();
    JointPalettes(const JointPalettes&) = delete;
    JointPalettes& operator=(const JointPalettes&) = delete;

    void beginFrame();
    // Binds the palette of owner (written this frame if not yet) to the joint block.
    void bind(const void* owner, const std::vector<glm::mat4>& palette);
    // How many palettes the frame has written (for tests).
    std::size_t written() const { return slots_.size(); }
    void release();

private:
    struct Slot {
        const void* owner;
        std::size_t offset;
    };
    unsigned buffer_ = 0;
    std::size_t capacity_ = 0;
    std::size_t next_ = 0;
    std::size_t alignment_ = 0;
    bool orphan_ = false;
    std::vector<Slot> slots_;
    std::vector<glm::vec4> rows_;
};

}  // namespace wk
