#pragma once

#include "gameobject/HoldableProp.h"

#include <vector>

namespace wk {
class CollisionCapsule;
}

// A two-sided exam sheet with a name line and five questions of four option lines, all touch
// capsules; it shows a mark on each answered option and a result tag once graded.
class ExamPaper : public HoldableProp {
public:
    static constexpr int QUESTIONS = 5;
    static constexpr int OPTIONS = 4;
    static constexpr double WIDTH = 16.0;
    static constexpr double LENGTH = 32.0;

    ExamPaper(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});

    wk::Mesh* paperMesh() const { return mesh(); }
    const glm::dvec3& paperHoldPosition() const { return holdPosition_; }
    // Index 0 the name line, 1 to 20 the option lines.
    std::vector<wk::CollisionCapsule*> paperCollision_v;

    // Records the option of the touched line (1 to 20) and shows its question's mark there;
    // other indices change nothing.
    void answerPaper(int answerIndex);
    // 0 passed, 1 failed; any other value only shows the tag as it is.
    void resultPaper(int resultIndex = 0);

    const std::vector<int>& getPaperAnswer_v() const { return paperAnswer_v_; }
    int paperResult() const { return paperResult_; }
    wk::Mesh* resultTag() const { return resultTag_; }
    wk::Mesh* answerMark(int question) const { return marks_.at(question); }

protected:
    wk::Mesh* buildMesh() override;
    void buildExtras() override;

private:
    std::vector<int> paperAnswer_v_;
    int paperResult_ = -1;
    wk::Mesh* resultTag_ = nullptr;
    std::vector<wk::Mesh*> marks_;
};
