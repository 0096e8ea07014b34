#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"

#include <memory>

namespace wk {
class QORButton;
class TextBlock;
}

// The quick recorder's overlay: Cancel bottom left, OK bottom right, "~" bottom centre and the
// recording information at the top right.
class GameQuickCustomAnimUI : public wk::Group2D {
public:
    GameQuickCustomAnimUI();
    ~GameQuickCustomAnimUI() override;

    wk::QORButton& okBtn() { return *okBtn_; }
    wk::QORButton& cancelBtn() { return *cancelBtn_; }
    wk::QORButton& keyBtn() { return *keyBtn_; }
    wk::TextBlock& recTextField() { return *recTextField_; }

    void onResize();
    void layoutRecTextField();

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    std::unique_ptr<wk::QORButton> okBtn_;
    std::unique_ptr<wk::QORButton> cancelBtn_;
    std::unique_ptr<wk::QORButton> keyBtn_;
    std::unique_ptr<wk::TextBlock> recTextField_;
    wk::ScopedConnection resizeConnection_;
};
