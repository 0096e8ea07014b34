/*
 * Ties an image's position to the stage through signal handlers: joining places it and starts
 * resize listening, leaving ends the listening.
 */
#include "obj/system/GOCommonElementIcon.h"

#include "platform/image/Image.h"
#include "platform/stage/Stage.h"

GOCommonElementIcon::GOCommonElementIcon(std::unique_ptr<wk::Image> image) : wk::Image2D(std::move(image)) {
    added_ = addedToStage.connect([this] {
        placeInCorner();
        if (wk::Stage* s = stage()) resize_ = s->listen(wk::StageEvent::Resize, [this] { placeInCorner(); });
    });
    removed_ = removedFromStage.connect([this] { resize_ = wk::ScopedConnection(); });
}

GOCommonElementIcon::~GOCommonElementIcon() = default;

void GOCommonElementIcon::placeInCorner() {
    wk::Stage* s = stage();
    if (!s) return;
    // A 64-pixel icon on an 800-pixel-wide stage gets x = 736, so its right edge touches the
    // stage's.
    setX(s->width() - width());
    setY(s->height() - height());
}
