#pragma once

#include "platform/scene/PartitionTraverser.h"

#include <cstdint>
#include <vector>

namespace wk {

class Entity;

// The drawing traverser: keeps each offered entity once per walk, when it and its ancestors are
// visible and its scene bounds pass the frustum. The list is reused between frames.
class DrawCollector : public PartitionTraverser {
public:
    // Starts a new walk (clears the list, opens a new draw-once stamp).
    void begin();
    void offer(EntityNode& node) override;

    const std::vector<Entity*>& entities() const { return entities_; }

private:
    static std::uint64_t nextStamp_;  // class-wide: stamps stay unique across collectors
    std::uint64_t stamp_ = 0;
    std::vector<Entity*> entities_;
};

}  // namespace wk
