#include "gamepad/GamepadMenuUI.h"

#include "game/MainGame.h"

GamepadMenuUI::GamepadMenuUI(MainGame* game) : game_(game) {
    if (game_) game_->addChild(*this);
}

GamepadMenuUI::~GamepadMenuUI() {
    if (parent()) parent()->removeChild(*this);
    // The children are the say manager's; they are let go, not destroyed.
    removeAllChildren();
}

void GamepadMenuUI::start() {
    setVisible(true);
    setPosition(0, TOP);
}

void GamepadMenuUI::stop() { setVisible(false); }
