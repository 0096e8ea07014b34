/*
 * Shows one frame of a timeline at a time and steps it from the root's frameAdvance signal while
 * the clip is on stage. current_ counts from 0 while public frame numbers count from 1, and
 * drawing, bounds and hit tests all read the frame it selects. They index without a check, so
 * current_ must stay inside the list whenever there are frames; the jumps clamp and advance wraps
 * to keep it there.
 */
#include "platform/display/FrameClip.h"

#include <algorithm>

#include "platform/display/DisplayRoot.h"
#include "platform/image/Image.h"

namespace wk {

FrameClip::FrameClip() = default;
// Defined here because destroying the frames needs the complete Image type, which the header only
// declares.
FrameClip::~FrameClip() = default;

Graphics2D& FrameClip::addFrame(const std::string& label) {
    Frame f;
    f.graphics = std::make_unique<Graphics2D>();
    f.label = label;
    frames_.push_back(std::move(f));
    // The drawing lives on the heap, so this reference stays valid when later frames make the
    // vector reallocate.
    return *frames_.back().graphics;
}

void FrameClip::addImageFrame(std::unique_ptr<Image> image, double x, double y, const std::string& label) {
    Frame f;
    // Image frames get an empty drawing too, since frameGraphics dereferences it for whichever
    // frame is asked for.
    f.graphics = std::make_unique<Graphics2D>();
    f.image = std::move(image);
    f.imageX = x;
    f.imageY = y;
    f.label = label;
    frames_.push_back(std::move(f));
}

Graphics2D& FrameClip::frameGraphics(int frame) {
    // The inner max keeps the upper limit at 0 for an empty timeline, as clamp needs low <= high.
    const int i = std::clamp(frame - 1, 0, std::max(0, totalFrames() - 1));
    if (frames_.empty()) return addFrame();
    return *frames_[static_cast<std::size_t>(i)].graphics;
}

void FrameClip::gotoAndStop(int frame) {
    if (!frames_.empty()) current_ = std::clamp(frame - 1, 0, totalFrames() - 1);
    playing_ = false;
}

void FrameClip::gotoAndPlay(int frame) {
    if (!frames_.empty()) current_ = std::clamp(frame - 1, 0, totalFrames() - 1);
    playing_ = true;
}

// Returns a 0-based index or -1. The first of duplicate labels wins, and an empty label matches
// nothing, though unlabelled frames hold one.
int FrameClip::findLabel(const std::string& label) const {
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (!label.empty() && frames_[i].label == label) return static_cast<int>(i);
    return -1;
}

bool FrameClip::gotoAndStop(const std::string& label) {
    const int i = findLabel(label);
    if (i < 0) return false;
    gotoAndStop(i + 1);
    return true;
}

bool FrameClip::gotoAndPlay(const std::string& label) {
    const int i = findLabel(label);
    if (i < 0) return false;
    gotoAndPlay(i + 1);
    return true;
}

std::string FrameClip::label() const {
    for (int i = std::min(current_, totalFrames() - 1); i >= 0; --i)
        if (!frames_[static_cast<std::size_t>(i)].label.empty()) return frames_[static_cast<std::size_t>(i)].label;
    return {};
}

void FrameClip::advance() {
    if (!playing_ || frames_.size() < 2) return;
    current_ = (current_ + 1) % totalFrames();
}

void FrameClip::setRoot(DisplayRoot* r) {
    Group2D::setRoot(r);
    if (r) {
        // A live connection is kept, so a repeated call adds no second listener. playing_ is
        // untouched in both branches, so a clip taken off stage while playing resumes from the
        // same frame on its return.
        if (!tick_.connected()) tick_ = r->frameAdvance.connect([this] { advance(); });
    } else {
        tick_.disconnect();
    }
}

Rect2D FrameClip::frameBounds(const Frame& f) const {
    Rect2D r = f.graphics ? f.graphics->bounds() : Rect2D{};
    if (f.image) r = r.united({f.imageX, f.imageY, static_cast<double>(f.image->width()),
                               static_cast<double>(f.image->height())});
    return r;
}

Rect2D FrameClip::localBounds() const {
    Rect2D r = Group2D::localBounds();
    if (!frames_.empty()) r = r.united(frameBounds(frames_[static_cast<std::size_t>(current_)]));
    return r;
}

void FrameClip::emit(DrawList& out, const Matrix2D& world, double alpha) const {
    if (!frames_.empty()) {
        const Frame& f = frames_[static_cast<std::size_t>(current_)];
        if (f.image && f.image->width() > 0 && f.image->height() > 0) {
            const float a = static_cast<float>(alpha);
            // The image goes out before the drawing and the children, so both cover it. White
            // scaled by alpha is the premultiplied tint that fades the image evenly.
            out.addTexturedQuad(TextureSource::fromImage(f.image.get()), true, world,
                                {f.imageX, f.imageY, static_cast<double>(f.image->width()),
                                 static_cast<double>(f.image->height())},
                                0.0f, 0.0f, 1.0f, 1.0f, {a, a, a, a});
        }
        if (f.graphics) f.graphics->emit(out, world, alpha);
    }
    Group2D::emit(out, world, alpha);
}

bool FrameClip::hitTestLocal(Point2D p) const {
    if (frames_.empty()) return Group2D::hitTestLocal(p);
    const Frame& f = frames_[static_cast<std::size_t>(current_)];
    if (f.graphics && f.graphics->hitTest(p)) return true;
    if (f.image && Rect2D{f.imageX, f.imageY, static_cast<double>(f.image->width()),
                          static_cast<double>(f.image->height())}.contains(p))
        return true;
    return Group2D::hitTestLocal(p);
}

}  // namespace wk
