#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Graphics2D.h"
#include "platform/display/Group2D.h"

namespace wk {

class Image;

// A timeline of frames, each a vector drawing and/or an image, numbered from 1. While playing
// and on stage it steps one frame per stage frame and loops. Frames may carry labels. Children
// added through Group2D (a title, say) stay over every frame.
class FrameClip : public Group2D {
public:
    FrameClip();
    ~FrameClip() override;

    // Appends a frame and returns its drawing.
    Graphics2D& addFrame(const std::string& label = {});
    // Appends a frame showing an image with its top-left at (x, y).
    void addImageFrame(std::unique_ptr<Image> image, double x = 0.0, double y = 0.0, const std::string& label = {});
    Graphics2D& frameGraphics(int frame);
    // Keeps a node (usually a child of this clip) alive as long as the clip.
    void adopt(std::unique_ptr<Node2D> node) { owned_.push_back(std::move(node)); }

    int totalFrames() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_ + 1; }
    bool isPlaying() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // Frame numbers are clamped to the timeline.
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    // Returns false (and changes nothing) for an unknown label.
    bool gotoAndStop(const std::string& label);
    bool gotoAndPlay(const std::string& label);
    // Shows the labelled frame and stops there.
    bool showLabel(const std::string& label) { return gotoAndStop(label); }
    // The label of the current frame, or of the nearest labelled frame before it ("" if none).
    std::string label() const;
    // Back to frame 1, playing.
    void restart() { gotoAndPlay(1); }
    // One step of the timeline (what a stage frame does while playing).
    void advance();

    Rect2D localBounds() const override;
    void emit(DrawList& out, const Matrix2D& world, double alpha) const override;
    bool hitTestLocal(Point2D p) const override;

protected:
    void setRoot(DisplayRoot* root) override;

private:
    struct Frame {
        std::unique_ptr<Graphics2D> graphics;
        std::unique_ptr<Image> image;
        double imageX = 0.0;
        double imageY = 0.0;
        std::string label;
    };
    int findLabel(const std::string& label) const;
    Rect2D frameBounds(const Frame& f) const;

    std::vector<Frame> frames_;
    int current_ = 0;
    bool playing_ = true;
    ScopedConnection tick_;
    std::vector<std::unique_ptr<Node2D>> owned_;
};

}  // namespace wk
