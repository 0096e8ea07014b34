/*
 * Reads one game controller as a source of logical keys. Between start and stop it follows devices
 * coming and going, and whenever it takes a device it rebuilds the key table from the matcher's
 * stored mapping. fetchPressedState reads that table, while the checkNeed methods and getMatchCode
 * serve the matching of keys to controls. When the last device goes, the manager's pad input is
 * restarted.
 */
#include "gamepad/GamepadHandleUI.h"

#include <algorithm>

#include "gamepad/GamepadManager.h"
#include "gamepad/GamepadMatcher.h"
#include "platform/input/ControllerService.h"

GamepadHandleUI::GamepadHandleUI(GamepadManager* gamepadManager)
    : gamepadManager_(gamepadManager), gameInput_(wk::ControllerService::create()) {
    // -1 marks a key with no control; checkFullMatched and checkNeedMatch look for it.
    controlIndex_.fill(-1);
    // Gone devices leave the examined set whether or not pad input runs, so a stale address is
    // never taken for a new device.
    deviceWatch_.emplace_back(gameInput_->deviceRemoved.connect([this](wk::ControllerDevice* d) { std::erase(checkedID_d_, d); }, 1));
    deviceWatch_.emplace_back(gameInput_->deviceUnusable.connect([this](wk::ControllerDevice* d) { std::erase(checkedID_d_, d); }, 1));
}

GamepadHandleUI::~GamepadHandleUI() = default;

void GamepadHandleUI::start() {
    // Keeps the constructor's two connections, which hold for the object's lifetime, and drops
    // those of an earlier start so that no event is handled twice.
    deviceWatch_.resize(2);
    deviceWatch_.emplace_back(gameInput_->deviceAdded.connect([this](wk::ControllerDevice* d) { onDeviceAdded(d); }));
    deviceWatch_.emplace_back(gameInput_->deviceRemoved.connect([this](wk::ControllerDevice* d) { onDeviceGone(d); }));
    deviceWatch_.emplace_back(gameInput_->deviceUnusable.connect([this](wk::ControllerDevice* d) { onDeviceGone(d); }));
    // A device connected before this point may send no added event here, so the list is searched
    // as well.
    takeLastListed();
}

void GamepadHandleUI::stop() {
    deviceWatch_.resize(2);
    gameInputDevice_ = nullptr;
}

// Expects a non-null device. It replaces the one in use without disabling it.
void GamepadHandleUI::take(wk::ControllerDevice* device) {
    gameInputDevice_ = device;
    device->setEnabled(true);
    setKeyCodeMatch();
}

// Searches from the end and skips empty entries; with no device listed, gameInputDevice_ stays as
// it was.
void GamepadHandleUI::takeLastListed() {
    for (int i = gameInput_->deviceCount() - 1; i >= 0; --i) {
        if (wk::ControllerDevice* d = gameInput_->device(i)) {
            take(d);
            return;
        }
    }
}

void GamepadHandleUI::onDeviceAdded(wk::ControllerDevice* device) {
    if (!device || gamepadManager_->bStopped()) return;
    take(device);
}

// Losing a device that is not in use changes nothing. If another one is listed it takes over, and
// no clearing of the mapping is requested.
void GamepadHandleUI::onDeviceGone(wk::ControllerDevice* device) {
    if (!device || device != gameInputDevice_) return;
    gameInputDevice_ = nullptr;
    takeLastListed();
    if (gameInputDevice_) return;
    bRequestClearMatch_ = true;
    // So that on a touch device the touch pad comes back.
    gamepadManager_->stopPadInput();
    gamepadManager_->startPadInput();
}

// mapping[i] belongs to the key at MATCH_ORDER[i], not to slot i. For example, mapping[0] is for C
// and lands in controlIndex_[8]. Keys past the end of a short mapping stay at -1.
void GamepadHandleUI::setKeyCodeMatch() {
    controlIndex_.fill(-1);
    const GamepadMatcher* matcher = gamepadManager_->gamepadMatcher();
    if (!matcher) return;
    const std::vector<int>& mapping = matcher->matchedCodeHandle_v();
    for (std::size_t i = 0; i < mapping.size() && i < GamepadKeys::MATCH_ORDER.size(); ++i)
        controlIndex_[static_cast<std::size_t>(GamepadKeys::MATCH_ORDER[i])] = mapping[i];
}

int GamepadHandleUI::controlIndex(int logicalKeyCode) const {
    const int slot = GamepadKeys::slotOf(logicalKeyCode);
    return slot < 0 ? -1 : controlIndex_[static_cast<std::size_t>(slot)];
}

bool GamepadHandleUI::checkFullMatched() const {
    if (!gameInputDevice_ || !gameInputDevice_->enabled()) return false;
    return std::none_of(controlIndex_.begin(), controlIndex_.end(), [](int i) { return i == -1; });
}

// The device is recorded before its mapping is checked, so a fully mapped one also counts as
// examined and is not asked about again while it stays connected. A disabled device is not
// recorded.
bool GamepadHandleUI::checkNeedMatch() {
    if (!gameInputDevice_ || !gameInputDevice_->enabled()) return false;
    if (std::find(checkedID_d_.begin(), checkedID_d_.end(), gameInputDevice_) != checkedID_d_.end()) return false;
    checkedID_d_.push_back(gameInputDevice_);
    if (std::none_of(controlIndex_.begin(), controlIndex_.end(), [](int i) { return i == -1; })) return false;
    // Forgets a control captured earlier, so it cannot answer the first question of the new match.
    matchCode_ = -1;
    return true;
}

bool GamepadHandleUI::checkNeedClearMatch() {
    const bool r = bRequestClearMatch_;
    bRequestClearMatch_ = false;
    return r;
}

// Holding control 5 stores 5 and returns -1; the first call with no control at its maximum returns
// 5, and the next one -1. With several held, the lowest index is stored.
int GamepadHandleUI::getMatchCode() {
    if (!gameInputDevice_) return -1;
    for (int i = 0; i < gameInputDevice_->controlCount(); ++i) {
        const wk::ControllerControl* c = gameInputDevice_->control(i);
        if (c && c->value() == c->maxValue()) {
            // Still held: reported once it has been let go.
            matchCode_ = i;
            return -1;
        }
    }
    const int code = matchCode_;
    matchCode_ = -1;
    return code;
}

// The index comes from a stored mapping, so it is checked against this device's control count.
// Only a control at its full value reads 1; a half-pressed trigger reads 0.
int GamepadHandleUI::fetchPressedState(int keyCode) const {
    const int index = controlIndex(keyCode);
    if (!gameInputDevice_ || index < 0 || index >= gameInputDevice_->controlCount()) return 0;
    const wk::ControllerControl* c = gameInputDevice_->control(index);
    return c && c->value() == c->maxValue() ? 1 : 0;
}
