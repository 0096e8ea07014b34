#pragma once

#include "game/GameAction.h"

#include <memory>
#include <string>

class GameLevelSentence;

namespace wk {
class SceneNode;
}

// The action of a level that can be won: its plot driver starts at once, and once the win test
// holds it shows the win message, stores the score once and returns to the gallery 10000 ms of
// running level time later. The goal logic of the level runs only while it is not won.
class LevelActionWin : public GameAction {
public:
    static constexpr int NOT_WON = 2147483647;
    static constexpr int RETURN_DELAY = 10000;
    static constexpr int SCORE_WIN = 10;

    // Takes the level's sentence table and sets its tutorial time to 0.
    LevelActionWin(GameLevel* gameLevel, std::unique_ptr<GameLevelSentence> levelSentence);
    ~LevelActionWin() override;

    GameLevelSentence* levelSentence() const { return levelSentence_.get(); }
    bool bWon() const { return levelOverTime != NOT_WON; }

    // The four-line message with the points and the new score.
    static std::string winMessage(int scoreWin, int scored);

    int levelOverTime = NOT_WON;
    int levelScored = 0;
    int levelScoreWin = 0;

protected:
    // Once won: the message from the second tick on, the return at exactly 10000 ms; true then,
    // and the goal logic must not run.
    bool runWinFrame();
    // The win test shared by the levels with a cup: the protagonist holds it.
    void winIfHolding(const wk::SceneNode* cupMesh, const wk::SceneNode* bodyMesh);
    // Marks the win now and stores the old score + 10.
    void declareWin();

    std::unique_ptr<GameLevelSentence> levelSentence_;
};
