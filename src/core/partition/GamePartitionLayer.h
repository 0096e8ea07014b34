#pragma once

#include "platform/scene/PartitionNode.h"

#include <cstdint>
#include <vector>

// One layer of the scene partition: an axis-aligned box centred on (centerX, centerY, centerZ),
// yHalfHeight above and below, cut into xNum x zNum square columns of side 2^(n + 1) where n is
// xzHalfCellSizeNum. All bounds are inclusive. The cell c + r * xNum of column c and row r is
// the layer-local index.
class GamePartitionLayer : public wk::PartitionNode {
public:
    GamePartitionLayer(std::int32_t centerX, std::int32_t centerY, std::int32_t centerZ, std::int32_t yHalfHeight = 1,
                       std::int32_t xzHalfCellSizeNum = 1, std::int32_t xNum = 2, std::int32_t zNum = 4,
                       bool bExclusive = true, bool bNeedTestEachCellInFrustum = false);

    std::int32_t centerX() const { return centerX_; }
    std::int32_t centerY() const { return centerY_; }
    std::int32_t centerZ() const { return centerZ_; }
    std::int32_t yHalfHeight() const { return yHalfHeight_; }
    std::int32_t xzHalfCellSizeNum() const { return xzHalfCellSizeNum_; }
    std::int32_t xNum() const { return xNum_; }
    std::int32_t zNum() const { return zNum_; }
    bool bExclusive() const { return bExclusive_; }
    bool bNeedTestEachCellInFrustum() const { return bNeedTestEachCellInFrustum_; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    std::int32_t foundMark() const { return foundMark_; }
    void setFoundMark(std::int32_t mark) { foundMark_ = mark; }
    std::int32_t cellCount() const { return xNum_ * zNum_; }

    // Layers beyond the lower (backward) or upper (forward) face on each axis; empty for none.
    const std::vector<int>& neighborXBackwardLayerIndex_v() const { return neighbors_[0]; }
    const std::vector<int>& neighborXForwardLayerIndex_v() const { return neighbors_[1]; }
    const std::vector<int>& neighborYBackwardLayerIndex_v() const { return neighbors_[2]; }
    const std::vector<int>& neighborYForwardLayerIndex_v() const { return neighbors_[3]; }
    const std::vector<int>& neighborZBackwardLayerIndex_v() const { return neighbors_[4]; }
    const std::vector<int>& neighborZForwardLayerIndex_v() const { return neighbors_[5]; }
    void setNeighborXBackwardLayerIndex_v(std::vector<int> v) { neighbors_[0] = std::move(v); }
    void setNeighborXForwardLayerIndex_v(std::vector<int> v) { neighbors_[1] = std::move(v); }
    void setNeighborYBackwardLayerIndex_v(std::vector<int> v) { neighbors_[2] = std::move(v); }
    void setNeighborYForwardLayerIndex_v(std::vector<int> v) { neighbors_[3] = std::move(v); }
    void setNeighborZBackwardLayerIndex_v(std::vector<int> v) { neighbors_[4] = std::move(v); }
    void setNeighborZForwardLayerIndex_v(std::vector<int> v) { neighbors_[5] = std::move(v); }

    std::int64_t xzHalfCellLength() const { return halfCell_; }
    std::int64_t xHalfLength() const { return halfCell_ * xNum_; }
    std::int64_t zHalfLength() const { return halfCell_ * zNum_; }
    std::int64_t x0() const { return x0_; }
    std::int64_t x1() const { return x1_; }
    std::int64_t y0() const { return y0_; }
    std::int64_t y1() const { return y1_; }
    std::int64_t z0() const { return z0_; }
    std::int64_t z1() const { return z1_; }

    // The box holds the point, every face included; NaN is nowhere.
    bool containsPoint(double x, double y, double z) const;
    // Column and row of a point or bound, clamped into the layer.
    std::int32_t columnFor(double x) const;
    std::int32_t rowFor(double z) const;

    // An invisible layer is never in view. With per-cell testing this also lists the cells in
    // view, for the traversal that follows.
    bool isInFrustum(const wk::FrustumPlane* planes, int numPlanes) const override;
    const std::vector<std::int32_t>& inViewCells() const { return inView_; }

private:
    std::int32_t centerX_;
    std::int32_t centerY_;
    std::int32_t centerZ_;
    std::int32_t yHalfHeight_;
    std::int32_t xzHalfCellSizeNum_;
    std::int32_t xNum_;
    std::int32_t zNum_;
    bool bExclusive_;
    bool bNeedTestEachCellInFrustum_;
    bool visible_ = true;
    std::int32_t foundMark_ = 0;
    std::vector<int> neighbors_[6];
    mutable std::vector<std::int32_t> inView_;

    std::int64_t halfCell_;
    std::int64_t x0_, x1_, y0_, y1_, z0_, z1_;
};
