/*
 * Puts one of two buttons on the game, depending on whether a token is held. A click on the
 * readiness button asks the extension for its status, and the OK or FAIL event goes to the base
 * class, which stores or drops the token and, while a capture status is set, calls showSNSBtn() so
 * that the choice is made afresh.
 */
#include "support/sns/GameSupportMobSNS.h"

#include "game/MainGame.h"
#include "native/ExtensionEntry.h"
#include "native/ExtensionEvent.h"
#include "platform/ui/QORButton.h"
#include "support/core/GameSupport.h"

GameSupportMobSNS::GameSupportMobSNS(GameSupport* gameSupport, ExtensionEntry* extensionEntry, wk::MainThreadQueue* queue)
    : GameSupportSNS(gameSupport, queue),
      extensionEntry_(extensionEntry),
      postBtnMob_(std::make_unique<wk::QORButton>("Post To Facebook")) {
    postBtnMob_->setLabelColor(READY_LABEL_COLOR);
    postBtnMob_->clicked.connect([this] { onClickPostBtnMob(); });
}

GameSupportMobSNS::~GameSupportMobSNS() {
    // Takes both buttons off their parent while they still exist; by the time the base destructor
    // runs, postBtnMob_ is gone.
    hideSNSBtn();
    answerHandlers_.clear();
}

wk::Group2D* GameSupportMobSNS::display() const { return gameSupport_ ? gameSupport_->game() : nullptr; }

void GameSupportMobSNS::notifyResize() {
    GameSupportSNS::notifyResize();
    // Copied after the base call has laid out postBtn_, so either button appears in the same
    // place.
    postBtnMob_->setSize(postBtn_->buttonWidth(), postBtn_->buttonHeight());
    postBtnMob_->setPosition(postBtn_->x(), postBtn_->y());
}

void GameSupportMobSNS::showSNSBtn() {
    wk::Group2D* game = display();
    if (!game) return;
    // Removing both first leaves at most one on show, even when the token came or went since the
    // last call.
    hideSNSBtn();
    wk::QORButton& button = hasAccessToken() ? *postBtn_ : *postBtnMob_;
    game->addChild(button);
    button.focus();
}

void GameSupportMobSNS::hideSNSBtn() {
    for (wk::QORButton* b : {postBtn_.get(), postBtnMob_.get()}) {
        if (b->parent()) b->parent()->removeChild(*b);
    }
}

void GameSupportMobSNS::onClickPostBtnMob() {
    hideSNSBtn();
    if (!extensionEntry_) return;
    // Registered on the first click only; registering again would handle each answer twice.
    if (answerHandlers_.empty()) {
        ++answerRegistrations_;
        answerHandlers_.emplace_back(extensionEntry_->addEventListener(
            FacebookEvent::STATUSFORPOSTTOFACEBOOK_OK,
            [this](const ExtensionEntryEvent& e) { readyForPostToFacebook(e.data().value_or("")); }));
        answerHandlers_.emplace_back(extensionEntry_->addEventListener(
            FacebookEvent::STATUSFORPOSTTOFACEBOOK_FAIL,
            [this](const ExtensionEntryEvent& e) { failForPostToFacebook(e.data()); }));
    }
    extensionEntry_->checkStatusForPostToFacebook();
}
