#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"

namespace wk {

class Stage;

// The root of a display tree shown on a stage. Nodes below it are on stage. The stage emits
// frameAdvance at every frame, before its enter-frame listeners, so clips step their timelines.
class DisplayRoot : public Group2D {
public:
    explicit DisplayRoot(Stage* stage = nullptr);
    ~DisplayRoot() override;

    Stage* stageObject() const { return stage_; }
    Signal<> frameAdvance;

private:
    Stage* stage_;
};

}  // namespace wk
