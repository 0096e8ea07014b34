#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Image2D.h"

#include <memory>

// An edit-state icon of build mode: while on the stage it keeps itself in the stage's
// bottom-right corner, placed when added and again on every stage resize.
class GOCommonElementIcon : public wk::Image2D {
public:
    explicit GOCommonElementIcon(std::unique_ptr<wk::Image> image);
    ~GOCommonElementIcon() override;

    void placeInCorner();

private:
    wk::ScopedConnection added_;
    wk::ScopedConnection removed_;
    wk::ScopedConnection resize_;
};
