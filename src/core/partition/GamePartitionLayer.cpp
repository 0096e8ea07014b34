/*
 * Turns a layer's centre, counts and cell size into bounds, maps positions to columns and rows,
 * and tests the layer against the view. columnFor and rowFor clamp, so only containsPoint can tell
 * that a point lies outside.
 */
#include "core/partition/GamePartitionLayer.h"

#include "core/partition/GamePartitionMath.h"

GamePartitionLayer::GamePartitionLayer(std::int32_t centerX, std::int32_t centerY, std::int32_t centerZ,
                                       std::int32_t yHalfHeight, std::int32_t xzHalfCellSizeNum, std::int32_t xNum,
                                       std::int32_t zNum, bool bExclusive, bool bNeedTestEachCellInFrustum)
    : centerX_(centerX),
      centerY_(centerY),
      centerZ_(centerZ),
      yHalfHeight_(yHalfHeight),
      xzHalfCellSizeNum_(xzHalfCellSizeNum),
      xNum_(xNum),
      zNum_(zNum),
      bExclusive_(bExclusive),
      bNeedTestEachCellInFrustum_(bNeedTestEachCellInFrustum),
      halfCell_(std::int64_t{1} << xzHalfCellSizeNum) {
    // With centre 0, size number 1 and 2 columns, halfCell_ is 2 and x runs from -4 to 4. The y
    // lines widen explicitly because both operands are 32-bit and their sum could overflow.
    x0_ = centerX_ - xHalfLength();
    x1_ = centerX_ + xHalfLength();
    y0_ = std::int64_t{centerY_} - yHalfHeight_;
    y1_ = std::int64_t{centerY_} + yHalfHeight_;
    z0_ = centerZ_ - zHalfLength();
    z1_ = centerZ_ + zHalfLength();
}

bool GamePartitionLayer::containsPoint(double x, double y, double z) const {
    // Comparisons with NaN are false, so a NaN point lies in no layer.
    return x >= static_cast<double>(x0_) && x <= static_cast<double>(x1_) && y >= static_cast<double>(y0_) &&
           y <= static_cast<double>(y1_) && z >= static_cast<double>(z0_) && z <= static_cast<double>(z1_);
}

// The shift divides by the cell side. With x0 at -4 and side 4, x = 1 gives 5 >> 2 = 1, while x =
// 4, on the upper face, gives 2 and is clamped back to 1.
std::int32_t GamePartitionLayer::columnFor(double x) const {
    const std::int32_t c = GamePartitionMath::toInt32(x - static_cast<double>(x0_)) >> (xzHalfCellSizeNum_ + 1);
    return std::clamp(c, 0, xNum_ - 1);
}

std::int32_t GamePartitionLayer::rowFor(double z) const {
    const std::int32_t r = GamePartitionMath::toInt32(z - static_cast<double>(z0_)) >> (xzHalfCellSizeNum_ + 1);
    return std::clamp(r, 0, zNum_ - 1);
}

// The cell list is refilled only once the whole box has passed, so inViewCells() is meaningful
// only after a true answer from a layer with per-cell testing.
bool GamePartitionLayer::isInFrustum(const wk::FrustumPlane* planes, int numPlanes) const {
    if (!visible_) return false;
    const glm::dvec3 centre(centerX_, centerY_, centerZ_);
    const glm::dvec3 half(static_cast<double>(xHalfLength()), yHalfHeight_, static_cast<double>(zHalfLength()));
    if (!isBoxInFrustum(centre, half, planes, numPlanes)) return false;
    if (!bNeedTestEachCellInFrustum_) return true;
    inView_.clear();
    const double h = static_cast<double>(halfCell_);
    const glm::dvec3 cellHalf(h, yHalfHeight_, h);
    for (std::int32_t r = 0; r < zNum_; ++r) {
        for (std::int32_t c = 0; c < xNum_; ++c) {
            const glm::dvec3 cellCentre(static_cast<double>(x0_) + (2.0 * c + 1.0) * h, centerY_,
                                        static_cast<double>(z0_) + (2.0 * r + 1.0) * h);
            if (isBoxInFrustum(cellCentre, cellHalf, planes, numPlanes)) inView_.push_back(c + r * xNum_);
        }
    }
    return !inView_.empty();
}
