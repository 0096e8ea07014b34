#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Shape2D.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"

#include <memory>
#include <string>
#include <vector>

namespace wk {
struct KeyEvent;
}

// The say screen: cancel, a one-line input and OK along the top, the option bar below it when
// shown, and the suggestion list filling the rest. Keyboard: Enter is OK, Escape is cancel, Up and
// Down choose the list item above or below.
class GameSayUI : public wk::Group2D {
public:
    static constexpr const char* PLACEHOLDER = "Choose one from the list or enter words...";

    GameSayUI();
    ~GameSayUI() override;

    wk::QORButton okButton{"*"};
    wk::QORButton cancelButton{"'"};
    wk::TextInputControl sayTextInput;
    wk::ListControl tipList;
    wk::Group2D optionBar;
    wk::QORButton hookHotkeyCButton{"{hook hotkey(c)}"};
    wk::QORButton hookHotkeyNButton{"{hook hotkey(n)}"};
    wk::QORButton autoCycleButton{"{auto-cycle}"};
    wk::QORButton addRateBtn{"{rate+}"};
    wk::QORButton subRateBtn{"{rate-}"};

    void setOptionBarShown(bool shown);
    bool bOptionBarShown() const { return optionBar.visible(); }
    // Lays the screen out over a stage of this size.
    void layout(double stageWidth, double stageHeight);

    wk::Signal<> okClicked;
    wk::Signal<> cancelClicked;
    // An option button, by its label (also for clicks on the bar beside the buttons).
    wk::Signal<const std::string&> optionClicked;
    // A list item chosen by the user.
    wk::Signal<int> itemChosen;
    // Sent once the screen and all its parts are on a stage, and when they have left it.
    wk::Signal<> shown;
    wk::Signal<> hidden;

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    void onKeyDown(const wk::KeyEvent& e);
    std::vector<wk::QORButton*> optionButtons();

    wk::Shape2D backing_;
    double stageWidth_ = 0;
    double stageHeight_ = 0;
    std::vector<wk::ScopedConnection> connections_;
    wk::ScopedConnection keyConnection_;
};
