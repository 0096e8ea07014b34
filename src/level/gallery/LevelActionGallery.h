#pragma once

#include "game/GameAction.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class GameLevelSentence;

namespace wk {
class Mesh;
}

// The gallery's tick: on the first gallery of the run the tutorial and the narrator's lines;
// on every visit the board test, which enlarges the board Jack is near and enters its level
// when he comes closer still.
class LevelActionGallery : public GameAction {
public:
    static constexpr double ENTER_DISTANCE = 80.0;
    static constexpr double ENLARGE_DISTANCE = 150.0;
    static constexpr double ENLARGE_SCALE = 2.5;

    explicit LevelActionGallery(GameLevel* gameLevel);
    ~LevelActionGallery() override;

    void onTimeTick() override;

    // Galleries built so far in this run, less one: the first sees 0.
    static int count() { return count_; }
    static void resetCountForTest() { count_ = -1; }
    // The next gallery then counts as a later visit of the run.
    static void setCountForTest(int count) { count_ = count; }
    GameLevelSentence* levelSentence() const { return levelSentence_.get(); }

    // The board whose centre is horizontally nearest to p (the lower index on a tie), and the
    // squared distance to it.
    static int nearestBoard(const std::vector<wk::Mesh*>& boards, const glm::dvec3& p, double& best);

private:
    static inline int count_ = -1;
    std::unique_ptr<GameLevelSentence> levelSentence_;
};
