#include "wanderkite/app/Wanderkite.h"

#include "animators/CustomAnimAliases.h"
#include "level/childhood/LevelChildhood.h"
#include "level/company/LevelCompany.h"
#include "level/gallery/LevelGallery.h"
#include "level/island/LevelIsland.h"
#include "level/mooncity/LevelMoonCity.h"
#include "level/school/LevelSchool.h"
#include "level/spaceshuttle/LevelSpaceShuttle.h"
#include "materials/CustomSetting.h"
#include "platform/bytes/Bytes.h"
#include "platform/display/ClipArt.h"
#include "platform/display/FrameClip.h"
#include "platform/settings/PlatformSettings.h"
#include "script/GameScriptManager.h"
#include "support/core/GameSupport.h"
#include "support/core/IntegerObject.h"

#include <optional>

namespace {

const char* const kHistory = "history";

// The application info table: endpoints and forum keys are settings whose defaults are the
// build's values, so a player can point the game at another forum.
const char* const kInfoKeys[] = {"facebookapiurlpostvideo",  "facebookapiurlpostphoto",
                                 "parseapiurlqueryqorstory", "parseapiurluploadqorstory",
                                 "parseapiurlassociateqorstory", "parseappid",
                                 "parserestapikey"};

// Restores the store's current story when the migration ends, however it ends.
class StoryPathGuard {
public:
    explicit StoryPathGuard(GameSupport& support) : support_(support), saved_(support.getCurrentStoryPath()) {}
    ~StoryPathGuard() { support_.setCurrentStoryPath(saved_); }
    StoryPathGuard(const StoryPathGuard&) = delete;
    StoryPathGuard& operator=(const StoryPathGuard&) = delete;

private:
    GameSupport& support_;
    std::optional<std::string> saved_;
};

// Field n of a build-script line; fields are each ended by ";".
std::string lineField(const std::string& line, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = line.find(';', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = line.find(';', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Wanderkite::Wanderkite() : MainGame("wanderkite") {
    gameLogo_ = wk::makeGameLogo();
    gameInit_ = wk::makeGameInit();
    const wk::PlatformSettings& settings = wk::PlatformSettings::instance();
    for (const char* key : kInfoKeys) applicationInfo_[key] = settings.getString(key);
}

bool Wanderkite::isGameLevelIndex(int levelIndex) const {
    return levelIndex >= 0 && levelIndex < static_cast<int>(GAMELEVELNAME_a.size());
}

std::unique_ptr<GameLevel> Wanderkite::createGameLevel(int levelIndex) {
    if (!isGameLevelIndex(levelIndex)) return nullptr;
    const std::string name = GAMELEVELNAME_a[static_cast<std::size_t>(levelIndex)];
    switch (levelIndex) {
        case 0: return std::make_unique<LevelGallery>(name, this, levelIndex);
        case 1: return std::make_unique<LevelChildhood>(name, this, levelIndex);
        case 2: return std::make_unique<LevelSchool>(name, this, levelIndex);
        case 3: return std::make_unique<LevelCompany>(name, this, levelIndex);
        case 4: return std::make_unique<LevelSpaceShuttle>(name, this, levelIndex);
        case 5: return std::make_unique<LevelMoonCity>(name, this, levelIndex);
        case 6: return std::make_unique<LevelIsland>(name, this, levelIndex);
        default: return nullptr;
    }
}

void Wanderkite::initGame() {
    // Read first, so that a broken file is kept aside before it is replaced.
    loadUnlockLevelIndex();
    saveUnlockLevelIndex(6);
    const wk::amf::Value registry = gameSupport_->loadStory_a();
    const wk::amf::Array* stories = registry.asArray();
    if (stories && stories->find(kHistory)) return;
    migrateOldLayout();
}

void Wanderkite::migrateOldLayout() {
    GameSupport& support = *gameSupport_;
    // The old files name these classes; without them the first read would fail.
    GameScriptManager::registerClassAliases();
    CustomSetting::registerAliases();
    registerCustomAnimAliases();

    StoryPathGuard guard(support);
    auto fromOld = [&support] { support.setCurrentStoryPath(std::nullopt); };
    auto toHistory = [&support] { support.setCurrentStoryPath(std::string(kHistory)); };

    // Copies an AMF3 file when it reads as an object at all; one that cannot be read is kept
    // aside in the old folder, named once, and the rest goes on.
    auto copyObject = [&](const std::string& name) {
        fromOld();
        std::optional<wk::amf::Value> v = support.loadUsableObject(name);
        toHistory();
        if (v && !v->isNull() && !v->isUndefined()) support.saveObject(*v, name);
    };
    // Copies a raw file when at least one byte was read.
    auto copyBytes = [&](const std::string& name) {
        fromOld();
        wk::Bytes bytes;
        support.loadUsableObject(name, bytes);
        toHistory();
        if (bytes.size() > 0) support.saveObject(bytes, name);
    };

    fromOld();
    const int unlock = loadIntegerObject(support, "unlocklevel.dat");
    const int globalId = loadIntegerObject(support, "objectglobalid.dat");
    const int score = loadIntegerObject(support, "score.dat");
    std::optional<wk::amf::Value> customAnim = support.loadUsableObject("humanplayer_customanim.dat");
    toHistory();
    saveIntegerObject(support, unlock, "unlocklevel.dat");
    saveIntegerObject(support, globalId, "objectglobalid.dat");
    saveIntegerObject(support, score, "score.dat");
    support.saveObject(customAnim ? *customAnim : wk::amf::Value::null(), "humanplayer_customanim.dat");

    for (int i = 0; i <= unlock && i < static_cast<int>(GAMELEVELNAME_a.size()); ++i) {
        const std::string stem = std::string(GAMELEVELNAME_a[static_cast<std::size_t>(i)]) + "_" + std::to_string(i);

        fromOld();
        std::optional<wk::amf::Value> build = support.loadUsableObject(stem + "_b.dat");
        toHistory();
        if (build) {
            if (const wk::amf::Object* record = build->asObject("GameBuildScript")) {
                support.saveObject(*build, stem + "_b.dat");
                const wk::amf::Value* lines = record->member("buildScript_v");
                if (const wk::amf::ObjectVector* v = lines ? lines->asObjectVector() : nullptr) {
                    for (const wk::amf::Value& line : v->items) {
                        const wk::amf::Text* text = line.asString();
                        if (!text) continue;
                        const std::string unique = lineField(*text, 1);
                        if (unique.empty()) continue;
                        copyObject(unique + "_s.dat");
                        copyBytes(unique + "_p.png");
                    }
                }
            }
        }

        fromOld();
        std::optional<wk::amf::Value> input = support.loadUsableObject(stem + "_i.dat");
        toHistory();
        if (input) {
            if (const wk::amf::Dictionary* players = input->asDictionary()) {
                support.saveObject(*input, stem + "_i.dat");
                for (const auto& [key, value] : players->entries) {
                    const wk::amf::Text* name = key.asString();
                    if (!name || name->empty()) continue;
                    copyObject(*name + "_s.dat");
                    copyBytes(*name + "_f.png");
                }
            }
        }
    }
    // Only now is the move done: one that failed or was cut short runs again at the next start.
    support.registerStory(kHistory, "", "_");
}
