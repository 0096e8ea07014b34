#pragma once

#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/ui/ButtonTextField.h"

#include <memory>
#include <string>
#include <vector>

// The quick-word bar: a row of text buttons, squeezed horizontally to the stage width rather
// than wrapped. A click sends the button's label.
class GameQuickWordsUI : public wk::Group2D {
public:
    GameQuickWordsUI();
    ~GameQuickWordsUI() override;

    // Makes the bar hold exactly count buttons: surplus ones go from the end, new ones are added
    // at the end.
    void prepare(int count);
    // Sets the label of button index; true when it changed.
    bool apply(const std::string& quickWords, int index);
    void onResize();

    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    wk::ButtonTextField* button(int index) const;

    wk::Signal<const std::string&> wordClicked;

protected:
    void setRoot(wk::DisplayRoot* root) override;

private:
    std::vector<std::unique_ptr<wk::ButtonTextField>> buttons_;
    std::vector<wk::ScopedConnection> clicks_;
};
