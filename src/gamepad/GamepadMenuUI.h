#pragma once

#include "platform/display/Group2D.h"

class MainGame;

// The menu strip at the top of the screen: shown while pad input runs; its children (the
// quick-word bar) belong to the say manager.
class GamepadMenuUI : public wk::Group2D {
public:
    static constexpr double TOP = 4.0;

    explicit GamepadMenuUI(MainGame* game);
    ~GamepadMenuUI() override;

    void start();
    void stop();

private:
    MainGame* game_;
};
