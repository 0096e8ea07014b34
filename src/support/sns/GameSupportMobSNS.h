#pragma once

#include "platform/core/Signal.h"
#include "support/sns/GameSupportSNS.h"

#include <vector>

namespace wk {
class Group2D;
}
class ExtensionEntry;

// The poster in use: while no access token is known, a readiness button of the same label
// (drawn in magenta) asks the native extension for one; with a token the post button shows.
class GameSupportMobSNS : public GameSupportSNS {
public:
    static constexpr std::uint32_t READY_LABEL_COLOR = 0xC000C0;

    GameSupportMobSNS(GameSupport* gameSupport, ExtensionEntry* extensionEntry, wk::MainThreadQueue* queue = nullptr);
    ~GameSupportMobSNS() override;

    void notifyResize() override;
    void showSNSBtn() override;
    void hideSNSBtn() override;

    wk::QORButton* postBtnMob() const { return postBtnMob_.get(); }
    void onClickPostBtnMob();
    // How many times the answer handlers were registered (once per run).
    int answerRegistrations() const { return answerRegistrations_; }

private:
    wk::Group2D* display() const;

    ExtensionEntry* extensionEntry_;
    std::unique_ptr<wk::QORButton> postBtnMob_;
    std::vector<wk::ScopedConnection> answerHandlers_;
    int answerRegistrations_ = 0;
};
