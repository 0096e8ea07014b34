#pragma once

#include "platform/bytes/AmfValue.h"
#include "platform/core/Signal.h"
#include "platform/display/Group2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"

#include <string>
#include <vector>

class MainGame;
class qorcore;

// The local story screen ("Manage Local Story"): the stories kept on the device, newest first
// after the current one, with the selected story's description, and buttons to make one
// current, merge one into the current story, remove, export and import. It covers the stage;
// while it is open the level is blocked and hidden and pad input is stopped. The store answers
// merges, removals, exports and imports through the callbacks, which enable the controls again.
class GameLocalManager {
public:
    static constexpr int kMessageMs = 10000;

    explicit GameLocalManager(MainGame* game);
    virtual ~GameLocalManager();

    GameLocalManager(const GameLocalManager&) = delete;
    GameLocalManager& operator=(const GameLocalManager&) = delete;

    MainGame* game() const { return game_; }

    // Opens the screen.
    void prepareLocal(const qorcore&);
    // Lays the screen out while it is shown.
    virtual void notifyResize();
    bool bShown() const { return localSprite.parent() != nullptr; }

    // The store's answers.
    void successMerge(const std::string& text);
    void failMerge(const std::string& text);
    void successDelete(const std::string& text);
    void failDelete(const std::string& text);
    void successExport(const std::string& text);
    void failExport(const std::string& text);
    void cancelExport();
    void successImport(const std::string& text);
    void failImport(const std::string& text);
    void cancelImport();

    // The eight controls that are disabled together while the store works.
    std::vector<wk::Node2D*> controls();
    bool bControlsEnabled() const { return localCloseBtn.enabled(); }

    wk::Group2D localSprite;
    wk::QORButton localCloseBtn{"'"};
    wk::QORButton localMakeCurrentBtn{"Make Current"};
    wk::QORButton localMergeBtn{"Merge"};
    wk::QORButton localDeleteBtn{"Remove"};
    wk::QORButton localExportBtn{"Export"};
    wk::QORButton localImportBtn{"Import"};
    wk::ListControl localList;
    wk::TextInputControl localTextInput;
    wk::TextBlock localCurrentTextField;

protected:
    MainGame* game_;

private:
    void fillList();
    wk::amf::Value readRegistry();
    void onSelectionChange();
    void onDescriptionChange();
    void onMakeCurrent();
    void onMerge();
    void onDelete();
    void onExport();
    void onImport();
    void close();
    void setControlsEnabled(bool enabled);
    // The selected story's path, "" when none is selected.
    std::string selectedStory() const;
    std::string currentStory() const;
    void show(const std::string& text, int ms);
    // A text of the store, shown for the overlay's usual time; the controls work again.
    void showAnswer(const std::string& text);

    wk::Shape2D background_;
    bool bFilling_ = false;
    std::vector<wk::ScopedConnection> connections_;
};
