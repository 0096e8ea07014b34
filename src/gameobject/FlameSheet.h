#pragma once

#include <memory>

class GameSheetAnimator;

namespace wk {
class AnimationSet;
struct MaterialSetting;
}  // namespace wk

// The flames' sheet: one set holding "emit", four cells side by side at 40 ms each, looping.
// Each flame plays it on an animator of its own and shows its cell through a material setting.
class FlameSheet {
public:
    static constexpr const char* CLIP = "emit";

    FlameSheet();
    ~FlameSheet();
    FlameSheet(const FlameSheet&) = delete;
    FlameSheet& operator=(const FlameSheet&) = delete;

    std::unique_ptr<GameSheetAnimator> animator() const;
    // Steps the animator and shows its cell through the setting.
    static void advance(GameSheetAnimator& animator, wk::MaterialSetting* setting, double milliseconds);
    // Shows the animator's current cell through the setting's texture transform.
    static void show(const GameSheetAnimator& animator, wk::MaterialSetting* setting);

private:
    std::unique_ptr<wk::AnimationSet> set_;
};
