/*
 * Runs a full-stage screen that lists the stories on the device and lets the player act on the
 * selected one. Opening it blocks and hides the level and fills the list from the registry, and
 * closing it undoes both. A button handler checks the selection, disables the controls and passes
 * the work to the game's support object; the store's signals later call the success, fail or
 * cancel methods, which enable the controls again. The list keeps each story's path as row data,
 * so the handlers work from the selected row and the support object's current path. Switching to
 * another story closes the screen first.
 */
#include "game/GameLocalManager.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "game/Qorcore.h"
#include "gamepad/GamepadManager.h"
#include "platform/core/PlatformError.h"
#include "platform/stage/Stage.h"
#include "script/GameScriptManager.h"
#include "support/core/GameSupport.h"
#include "support/file/GameSupportFile.h"
#include "utils/QORUtils.h"

#include <algorithm>

namespace {

constexpr double kGap = 4;

// Puts the creation text before the path so that sorting labels as text also sorts by date. An
// entry whose createdAt is missing or not a string gives just "#" plus the path, and '#' sorts
// below digits, so such a story ends up after the dated ones in the descending list.
std::string labelOf(const std::string& path, const wk::amf::Value& entry) {
    const wk::amf::Value* createdAt = entry.member("createdAt");
    const wk::amf::Text* text = createdAt ? createdAt->asString() : nullptr;
    return (text ? *text : std::string()) + "#" + path;
}

}  // namespace

// Builds the display tree, then wires the signals. The background is added first so that it lies
// behind the rest, and the "current" text is added after the list so that it shows on top of it.
GameLocalManager::GameLocalManager(MainGame* game) : game_(game) {
    localSprite.addChild(background_);
    localSprite.addChild(localList);
    localSprite.addChild(localTextInput);
    localSprite.addChild(localCurrentTextField);
    for (wk::QORButton* b : {&localCloseBtn, &localMakeCurrentBtn, &localImportBtn, &localExportBtn, &localMergeBtn,
                             &localDeleteBtn})
        localSprite.addChild(*b);

    localList.setAlpha(0.75);
    localList.setTextFormat(QORUtils::getTextFormatS());
    localTextInput.setAlpha(0.75);
    localTextInput.setTextFormat(QORUtils::getTextFormatM());
    localTextInput.setPlaceholder("Description:");
    localCurrentTextField.setDefaultTextFormat(QORUtils::getTextFormatS());
    localCurrentTextField.setTextColor(0xFF00FF);
    localCurrentTextField.setAutoSize(wk::AutoSize::Left);
    localCurrentTextField.setText("current");
    // The text lies over the first row of the list, so it must let the mouse through for that row
    // to stay clickable.
    localCurrentTextField.setMouseEnabled(false);

    connections_.emplace_back(localCloseBtn.clicked.connect([this] { close(); }));
    connections_.emplace_back(localMakeCurrentBtn.clicked.connect([this] { onMakeCurrent(); }));
    connections_.emplace_back(localMergeBtn.clicked.connect([this] { onMerge(); }));
    connections_.emplace_back(localDeleteBtn.clicked.connect([this] { onDelete(); }));
    connections_.emplace_back(localExportBtn.clicked.connect([this] { onExport(); }));
    connections_.emplace_back(localImportBtn.clicked.connect([this] { onImport(); }));
    connections_.emplace_back(localList.changed.connect([this] { onSelectionChange(); }));
    connections_.emplace_back(localTextInput.changed.connect([this] { onDescriptionChange(); }));

    // The store's signals are connected once, here, and only if the support object and its file
    // store already exist. Without them the screen still builds but gets no answers.
    GameSupport* support = game_ ? game_->gameSupport() : nullptr;
    if (GameSupportFile* store = support ? support->gameSupportFile() : nullptr) {
        // Wraps a member callback taking a text into a plain callable. The inner lambda copies the
        // member pointer, so it stays valid after this helper goes out of scope.
        auto text = [this](void (GameLocalManager::*callback)(const std::string&)) {
            return [this, callback](const std::string& t) { (this->*callback)(t); };
        };
        connections_.emplace_back(store->successMerge.connect(text(&GameLocalManager::successMerge)));
        connections_.emplace_back(store->failMerge.connect(text(&GameLocalManager::failMerge)));
        connections_.emplace_back(store->successDelete.connect(text(&GameLocalManager::successDelete)));
        connections_.emplace_back(store->failDelete.connect(text(&GameLocalManager::failDelete)));
        connections_.emplace_back(store->successExport.connect(text(&GameLocalManager::successExport)));
        connections_.emplace_back(store->failExport.connect(text(&GameLocalManager::failExport)));
        connections_.emplace_back(store->cancelExport.connect([this] { cancelExport(); }));
        connections_.emplace_back(store->successImport.connect(text(&GameLocalManager::successImport)));
        connections_.emplace_back(store->failImport.connect(text(&GameLocalManager::failImport)));
        connections_.emplace_back(store->cancelImport.connect([this] { cancelImport(); }));
    }
}

// Signals are cut first so that nothing calls back into a half-destroyed object. The sprite then
// leaves its parent and drops its children, which are members of this class and must not stay
// referenced by a display group.
GameLocalManager::~GameLocalManager() {
    connections_.clear();
    if (wk::Group2D* p = localSprite.parent()) p->removeChild(localSprite);
    localSprite.removeAllChildren();
}

// The pointers refer to members and are not owned by the caller; they are valid only as long as
// this object lives.
std::vector<wk::Node2D*> GameLocalManager::controls() {
    return {&localCloseBtn, &localTextInput, &localList,      &localMergeBtn,
            &localDeleteBtn, &localImportBtn, &localExportBtn, &localMakeCurrentBtn};
}

// Switches the whole set at once, because bControlsEnabled() looks at the close button alone and
// speaks for the others. With the close button off too, the player cannot leave by it before the
// store has answered.
void GameLocalManager::setControlsEnabled(bool enabled) {
    for (wk::QORButton* b : {&localCloseBtn, &localMergeBtn, &localDeleteBtn, &localImportBtn, &localExportBtn,
                             &localMakeCurrentBtn})
        b->setEnabled(enabled);
    localTextInput.setEnabled(enabled);
    localList.setEnabled(enabled);
}

// The level is stopped before its input script is saved. The sprite must be on the stage tree
// before notifyResize(), which returns at once while the screen is not shown.
void GameLocalManager::prepareLocal(const qorcore&) {
    if (GamepadManager* pad = game_->gamepadManager()) pad->requestStopPadInput();
    if (GameLevel* level = game_->currentGameLevel()) {
        level->requestLevelBlock();
        level->setVisible(false);
        if (GameScriptManager* scripts = level->gameScriptManager()) scripts->saveInputScript();
    }
    game_->addChild(localSprite);
    fillList();
    notifyResize();
}

// Undoes prepareLocal(): the screen goes, the level is unblocked and visible again, and pad input
// resumes. Callers that switch stories call this before they ask for the new one.
void GameLocalManager::close() {
    if (wk::Group2D* p = localSprite.parent()) p->removeChild(localSprite);
    if (GameLevel* level = game_->currentGameLevel()) {
        level->requestLevelUnblock();
        level->setVisible(true);
    }
    if (GamepadManager* pad = game_->gamepadManager()) pad->requestStartPadInput();
}

// Does nothing unless the screen is shown and the game is on a stage, since every measure comes
// from the stage size. The background is redrawn in full so that it covers the new size.
void GameLocalManager::notifyResize() {
    if (!bShown() || !game_->bOnStage()) return;
    const double w = game_->stage().width();
    const double h = game_->stage().height();
    const double b = QORUtils::getBtnSize();
    background_.graphics().clear();
    background_.graphics().beginFill(game_->stage().backgroundColour(), 1.0);
    background_.graphics().drawRect(0, 0, w, h);
    background_.graphics().endFill();

    localCloseBtn.setSize(b, b);
    localCloseBtn.setPosition(0, 0);
    double right = w;
    // Fills the top row from the right edge leftwards, moving the edge by the button's width plus
    // the gap. With w = 800 and b = 40, Make Current is 120 wide at x = 680, the edge moves to
    // 676, and Import, 80 wide, lands at x = 596.
    auto place = [&right, b](wk::QORButton& button, double width) {
        button.setSize(width, b);
        button.setPosition(right - width, 0);
        right -= width + kGap;
    };
    place(localMakeCurrentBtn, 3 * b);
    place(localImportBtn, 2 * b);
    place(localExportBtn, 2 * b);
    place(localMergeBtn, 2 * b);
    place(localDeleteBtn, 2 * b);

    const double top = b + kGap;
    const double half = w / 2;
    localList.setRowHeight(b);
    localList.setPosition(half, top);
    // The height is clamped at 0 for a stage lower than the button row.
    localList.setSize(half, std::max(0.0, h - top));
    localTextInput.setPosition(0, top);
    localTextInput.setSize(half, std::max(0.0, h - top));
    // Placed at the list's top left corner, over row 0, which fillList() reserves for the current
    // story.
    localCurrentTextField.setPosition(half, top);
}

// Gives "" when no current path is known, so callers can compare paths without handling an empty
// optional.
std::string GameLocalManager::currentStory() const {
    return game_->gameSupport()->getCurrentStoryPath().value_or("");
}

std::string GameLocalManager::selectedStory() const {
    const wk::ListItem* item = localList.selected();
    return item ? item->data : std::string();
}

// The story registry; one that cannot be read is shown and counts as empty.
wk::amf::Value GameLocalManager::readRegistry() {
    try {
        return game_->gameSupport()->loadStory_a();
    } catch (const wk::PlatformError& e) {
        show(e.what(), GameSupportFile::kMessageMs);
        return wk::amf::Value::array();
    }
}

// Rebuilds the list from the registry with the current story in row 0 and the others sorted after
// it. The selection goes back to row 0, so code that still needs the old selection must read it
// before calling this.
void GameLocalManager::fillList() {
    localList.removeAll();
    const wk::amf::Value registry = readRegistry();
    const std::string current = currentStory();
    std::vector<wk::ListItem> others;
    std::optional<wk::ListItem> first;
    if (const wk::amf::Array* stories = registry.asArray()) {
        for (const auto& [path, entry] : stories->associative) {
            wk::ListItem item{labelOf(path, entry), path};
            if (path == current) {
                first = std::move(item);
            } else {
                others.push_back(std::move(item));
            }
        }
    }
    // The current story gets a row even if the registry lacks it or could not be read, so row 0
    // exists and always matches the "current" text.
    if (!first) first = wk::ListItem{"#" + current, current};
    // Descending by label: "2020-02-01#a" comes before "2020-01-01#b". Equal dates fall back to
    // the path.
    std::sort(others.begin(), others.end(), [](const wk::ListItem& a, const wk::ListItem& b) { return a.label > b.label; });
    localList.addItem(*first);
    for (wk::ListItem& item : others) localList.addItem(std::move(item));
    localList.select(0);
    // Called directly so that the description is filled for the new row whether or not select()
    // reports a change.
    onSelectionChange();
}

// Reads the registry afresh each time, so a description saved a moment ago is shown when the
// player comes back to its story. Any missing step, from the registry to the description's text,
// leads to an empty field.
void GameLocalManager::onSelectionChange() {
    const wk::amf::Value registry = readRegistry();
    const wk::amf::Array* stories = registry.asArray();
    const wk::amf::Value* entry = stories ? stories->find(selectedStory()) : nullptr;
    const wk::amf::Value* description = entry ? entry->member("description") : nullptr;
    const wk::amf::Text* text = description ? description->asString() : nullptr;
    // Marks the text as set by code. If setText() reports a change, onDescriptionChange() then
    // ignores it instead of writing the loaded text back to the registry.
    bFilling_ = true;
    localTextInput.setText(text ? *text : std::string());
    bFilling_ = false;
}

// Saves on each reported edit, so there is no separate save step. With no row selected there is no
// path to register under, and the edit is dropped.
void GameLocalManager::onDescriptionChange() {
    if (bFilling_) return;
    const std::string story = selectedStory();
    if (story.empty()) return;
    try {
        game_->gameSupport()->registerStory(story, localTextInput.text());
    } catch (const wk::PlatformError& e) {
        show(e.what(), GameSupportFile::kMessageMs);
    }
}

void GameLocalManager::show(const std::string& text, int ms) {
    if (GameInfoManager* info = game_->gameInfoManager()) info->setRenderDialog(text, ms);
}

void GameLocalManager::showAnswer(const std::string& text) {
    show(text, GameSupportFile::kMessageMs);
    setControlsEnabled(true);
}

// Starts the chosen story at level 0. The last argument is true here, while the reloads after a
// merge or a removal pass false.
void GameLocalManager::onMakeCurrent() {
    const std::string story = selectedStory();
    if (story == currentStory()) {
        show("This is the current story,\nand you don't need to make it current", kMessageMs);
        return;
    }
    close();
    game_->requestToBeCurrent(0, story, true);
}

// Merges the selected story into the current one. The default story is refused as a target, and a
// story cannot be merged into itself.
void GameLocalManager::onMerge() {
    const std::string current = currentStory();
    if (current == GameSupportFile::DEFAULT_STORY_PATH) {
        show("The current story is the default story,\nand you have to make other story current then merge", kMessageMs);
        return;
    }
    const std::string story = selectedStory();
    if (story == current) {
        show("The story from which to merge is the current story,\nand you need to select other story then merge",
             kMessageMs);
        return;
    }
    // Disabled before the call, so that an answer arriving inside it enables the controls last. In
    // the other order they would stay disabled.
    setControlsEnabled(false);
    game_->gameSupport()->mergeStory(story);
}

// An exception from the support object is turned into a normal failure answer, so the message
// appears and the controls disabled here come back.
void GameLocalManager::onDelete() {
    setControlsEnabled(false);
    try {
        game_->gameSupport()->deleteStory(selectedStory());
    } catch (const wk::PlatformError& e) {
        failDelete(e.what());
    }
}

void GameLocalManager::onExport() {
    setControlsEnabled(false);
    game_->gameSupport()->requestExportStory(selectedStory());
}

void GameLocalManager::onImport() {
    setControlsEnabled(false);
    game_->gameSupport()->requestImportStory();
}

// Reloads the current story on the level the player was on, or level 0 if there is none, so that
// the merged content takes effect.
void GameLocalManager::successMerge(const std::string& text) {
    showAnswer(text);
    close();
    // The merge has just written the scripts the reload replays: nothing is saved over them.
    const int level = game_->currentGameLevel() ? game_->currentGameLevel()->currentIndex() : 0;
    game_->requestToBeCurrent(level, currentStory(), false);
}

void GameLocalManager::failMerge(const std::string& text) {
    showAnswer(text);
}

void GameLocalManager::successDelete(const std::string& text) {
    showAnswer(text);
    // The list has not been refilled yet, so the selection still names the removed story. If that
    // was the current one, the game falls back to the default story at level 0; otherwise only the
    // list needs refreshing.
    if (selectedStory() == currentStory()) {
        close();
        game_->requestToBeCurrent(0, GameSupportFile::DEFAULT_STORY_PATH, false);
    } else {
        fillList();
    }
}

void GameLocalManager::failDelete(const std::string& text) {
    showAnswer(text);
}

void GameLocalManager::successExport(const std::string& text) {
    showAnswer(text);
}

void GameLocalManager::failExport(const std::string& text) {
    showAnswer(text);
}

// The player backed out, so there is nothing to report; the controls disabled by onExport() just
// come back.
void GameLocalManager::cancelExport() { setControlsEnabled(true); }

// Refilling adds the imported story's row and moves the selection back to the current story.
void GameLocalManager::successImport(const std::string& text) {
    showAnswer(text);
    fillList();
}

void GameLocalManager::failImport(const std::string& text) {
    showAnswer(text);
}

void GameLocalManager::cancelImport() { setControlsEnabled(true); }
