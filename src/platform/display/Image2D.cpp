/*
 * Draws an image as one textured quad at its pixel size, leaving scale and position to the node's
 * matrix. Bounds, drawing and hit tests read image_, whether the image is borrowed or held in
 * owned_.
 */
#include "platform/display/Image2D.h"

#include "platform/image/Image.h"

namespace wk {

Image2D::Image2D(const Image* image, bool smoothing) : image_(image), smoothing_(smoothing) {}

// Relies on image_ being declared before owned_: the pointer is read before the move empties the
// parameter.
Image2D::Image2D(std::unique_ptr<Image> image, bool smoothing)
    : image_(image.get()), owned_(std::move(image)), smoothing_(smoothing) {}

Image2D::~Image2D() = default;

// The new image must not be the one owned here, because reset() destroys that.
void Image2D::setImage(const Image* image) {
    image_ = image;
    owned_.reset();
}

void Image2D::setImage(std::unique_ptr<Image> image) {
    owned_ = std::move(image);
    image_ = owned_.get();
}

Rect2D Image2D::localBounds() const {
    if (!image_) return {};
    return {0.0, 0.0, static_cast<double>(image_->width()), static_cast<double>(image_->height())};
}

void Image2D::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    if (!image_ || image_->width() <= 0 || image_->height() <= 0) return;
    // White premultiplied by alpha: 0.5 gives 0.5 in all four channels.
    const PremulColour tint{static_cast<float>(alpha), static_cast<float>(alpha), static_cast<float>(alpha),
                            static_cast<float>(alpha)};
    out.addTexturedQuad(TextureSource::fromImage(image_), smoothing_, world, localBounds(), 0.0f, 0.0f, 1.0f, 1.0f,
                        tint);
}

bool Image2D::hitTestLocal(Point2D p) const { return localBounds().contains(p); }

}  // namespace wk
