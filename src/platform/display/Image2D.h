#pragma once

#include <memory>

#include "platform/display/Node2D.h"

namespace wk {

class Image;

// A node showing a wk::Image at its pixel size (scale it through the node). The image is either
// borrowed (the caller keeps it alive while shown) or owned by the node.
class Image2D : public Node2D {
public:
    explicit Image2D(const Image* image = nullptr, bool smoothing = false);
    explicit Image2D(std::unique_ptr<Image> image, bool smoothing = false);
    ~Image2D() override;

    const Image* image() const { return image_; }
    void setImage(const Image* image);
    void setImage(std::unique_ptr<Image> image);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }

    Rect2D localBounds() const override;
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override;

private:
    const Image* image_ = nullptr;
    std::unique_ptr<Image> owned_;
    bool smoothing_ = false;
};

}  // namespace wk
