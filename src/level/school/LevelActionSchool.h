#pragma once

#include "level/common/LevelActionWin.h"

#include <array>
#include <vector>

class ExamPaper;
class Pencil;

namespace wk {
class CollisionShape;
}

// The school's tick: a pencil tip on an option line answers it, the stamp on the name line
// grades the paper, a student walking through door 1 with a passed paper is replaced by the
// twin in a robe; Andy's twin brings out Ken, Kate and the cup, and holding it wins.
class LevelActionSchool : public LevelActionWin {
public:
    // Student and the twin shown when it graduates, in test order.
    static constexpr std::array<std::array<const char*, 2>, 6> GRADUATION = {{
        {"Andy2", "Andy_Robe"}, {"Amanda", "Amanda_Robe"}, {"Ada", "Ada_Robe"},
        {"Lucy", "Lucy_Robe"},  {"John", "John_Robe"},     {"Wang", "Wang_Robe"},
    }};

    explicit LevelActionSchool(GameLevel* gameLevel);
    ~LevelActionSchool() override;

    void onTimeTick() override;

    // Whether a paper with these answers passes: the fifth question on its fourth option.
    static bool bPasses(const std::vector<int>& answers);

private:
    void answer();
    void grade();
    void graduate();

    std::vector<wk::CollisionShape*> collision_v;
    std::array<ExamPaper*, 6> paper_v{};
    std::array<Pencil*, 6> pencil_v{};
};
