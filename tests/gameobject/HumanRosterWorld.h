/*
 * Provides a level in which roster characters can be made by name and fed from the generated asset
 * pack. A table pairs instance names with two functions, one that constructs the character and one
 * that probes its hooks. The world's constructor loads the shared clips, installs the partition,
 * sets up the shared elements and stores the embedded face files. A test then calls construct,
 * passes the names it got to loadRequested, and hands the character to the object manager, in that
 * order, as birth looks up the loaded assets.
 */
#pragma once

#include "tests/obj/player/script/human/animators/GeneratedHumanAssets.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/HumanPlayer_Ada.h"
#include "gameobject/HumanPlayer_Ada_Robe.h"
#include "gameobject/HumanPlayer_Amanda.h"
#include "gameobject/HumanPlayer_Amanda_Robe.h"
#include "gameobject/HumanPlayer_Andy.h"
#include "gameobject/HumanPlayer_Andy2.h"
#include "gameobject/HumanPlayer_Andy2_Robe.h"
#include "gameobject/HumanPlayer_Andy3.h"
#include "gameobject/HumanPlayer_Andy3_OnePieceSuit.h"
#include "gameobject/HumanPlayer_Andy4.h"
#include "gameobject/HumanPlayer_Jack.h"
#include "gameobject/HumanPlayer_John.h"
#include "gameobject/HumanPlayer_John_Robe.h"
#include "gameobject/HumanPlayer_Julia.h"
#include "gameobject/HumanPlayer_Julia_OnePieceSuit.h"
#include "gameobject/HumanPlayer_Kate.h"
#include "gameobject/HumanPlayer_Ken.h"
#include "gameobject/HumanPlayer_Lily.h"
#include "gameobject/HumanPlayer_Lucy.h"
#include "gameobject/HumanPlayer_Lucy_Robe.h"
#include "gameobject/HumanPlayer_Mary.h"
#include "gameobject/HumanPlayer_Mike.h"
#include "gameobject/HumanPlayer_Smith.h"
#include "gameobject/HumanPlayer_Wang.h"
#include "gameobject/HumanPlayer_Wang_Robe.h"
#include "obj/system/GOCommonElement.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

#include <functional>
#include <set>

namespace humantest {

// Lets the test ask a character's hooks directly.
template <class T>
class Open : public T {
public:
    using T::T;
    using T::buildBoneAttachStuffGeometry_v;
    using T::buildBoneAttachStuffMaterial_v;
    using T::buildBoneAttachStuffMaterialSetting_v;
};

// Makes a character open to the test, and asks its three joint hooks; true when any answers.
struct Maker {
    std::function<std::unique_ptr<RosterHumanPlayer>(const std::string&, GameLevel*)> make;
    // The human must come from the make of the same Maker, since its type is not checked.
    std::function<bool(RosterHumanPlayer&, int)> jointAnswers;
};

// Neither function captures anything; T alone ties them together. Because make creates an Open<T>,
// the static_cast in the second is valid for its humans, and for another character's human it
// would be undefined behaviour.
template <class T>
Maker make() {
    return {[](const std::string& name, GameLevel* level) { return std::make_unique<Open<T>>(name, level); },
            [](RosterHumanPlayer& human, int joint) {
                auto& open = static_cast<Open<T>&>(human);
                return open.buildBoneAttachStuffGeometry_v(joint).has_value() ||
                       open.buildBoneAttachStuffMaterial_v(joint).has_value() ||
                       open.buildBoneAttachStuffMaterialSetting_v(joint).has_value();
            }};
}

// The 25 characters under the names the levels place them by.
inline const std::vector<std::pair<const char*, Maker>>& rosterCast() {
    // Built on the first call and kept for the run of the program, so the references that cast
    // hands out stay valid.
    static const std::vector<std::pair<const char*, Maker>> cast = {
        {"Ada", make<HumanPlayer_Ada>()},         {"Ada_Robe", make<HumanPlayer_Ada_Robe>()},
        {"Amanda", make<HumanPlayer_Amanda>()},   {"Amanda_Robe", make<HumanPlayer_Amanda_Robe>()},
        {"Andy", make<HumanPlayer_Andy>()},       {"Andy2", make<HumanPlayer_Andy2>()},
        {"Andy_Robe", make<HumanPlayer_Andy2_Robe>()}, {"Andy3", make<HumanPlayer_Andy3>()},
        {"Andy3_OP", make<HumanPlayer_Andy3_OnePieceSuit>()}, {"Andy4", make<HumanPlayer_Andy4>()},
        {"Jack", make<HumanPlayer_Jack>()},       {"John", make<HumanPlayer_John>()},
        {"John_Robe", make<HumanPlayer_John_Robe>()}, {"Julia", make<HumanPlayer_Julia>()},
        {"Julia_OP", make<HumanPlayer_Julia_OnePieceSuit>()}, {"Kate", make<HumanPlayer_Kate>()},
        {"Ken", make<HumanPlayer_Ken>()},         {"Lily", make<HumanPlayer_Lily>()},
        {"Lucy", make<HumanPlayer_Lucy>()},       {"Lucy_Robe", make<HumanPlayer_Lucy_Robe>()},
        {"Mary", make<HumanPlayer_Mary>()},       {"Mike", make<HumanPlayer_Mike>()},
        {"Smith", make<HumanPlayer_Smith>()},     {"Wang", make<HumanPlayer_Wang>()},
        {"Wang_Robe", make<HumanPlayer_Wang_Robe>()},
    };
    return cast;
}

inline const Maker& cast(const std::string& instance) {
    for (const auto& [name, maker] : rosterCast())
        if (instance == name) return maker;
    // A name outside the table throws, so a misspelt instance stops the test instead of giving an
    // empty Maker.
    throw wk::PlatformError("no character " + instance);
}

// Engine file names map to the generated files of the pack.
inline std::string generatedName(const std::string& uri) {
    // g_ada.awd becomes g_ada.glb and t_robe.atf becomes t_robe.png. A name with no dot has an
    // empty ext and comes back as it is, like a name with another ending.
    const auto dot = uri.rfind('.');
    const std::string stem = uri.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : uri.substr(dot);
    if (ext == ".awd") return stem + ".glb";
    if (ext == ".atf") return stem + ".png";
    return uri;
}

// A level with the real human clips and shared elements whose characters' requested files come
// from the generated pack, with the game's embedded face defaults in the story.
struct RosterWorld {
    HumanWorld w{nullptr, false};
    // Names as the characters ask for them, before generatedName maps them; kept over the life of
    // the world, since characters share files.
    std::set<std::string> loaded;
    std::string failure;  // files of the shared elements that did not load

    // `bBear` false: the shared elements are only registered, for the level's own births.
    explicit RosterWorld(bool bBear = true) {
        // Messages of the single loads are joined, so tests can check them together by comparing
        // failure with an empty string.
        failure = loadInto(w, "t_humanmockshadow.png") + loadInto(w, "anim_human_pose.glb");
        for (const char* clip : HumanPlayerCommonElement::STANDARD_CLIPS) failure += loadInto(w, std::string(clip) + ".glb");
        level().installPartition(std::make_unique<GamePartition3D>(
            std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
        if (bBear) {
            level().gameObjectManager()->registerThenBirth(std::make_unique<GOCommonElement>("", &level()));
            w.bear();
        } else {
            level().gameObjectManager()->registerObject(std::make_unique<GOCommonElement>("", &level()));
            level().gameObjectManager()->registerObject(std::make_unique<HumanPlayerCommonElement>("any", &level()));
        }
        const EmbedFileList_wander_kite embeds(pack());
        for (const auto& [instance, maker] : rosterCast()) {
            for (const char* suffix : {"_s.dat", "_f.png"}) {
                const std::string name = std::string(instance) + suffix;
                // Characters without an embedded file are passed over, so a test can tell them
                // apart by asking the store for their setting under default.
                if (auto bytes = embeds.getEmbedFile(name))
                    w.game.store().putBytes("default", name, std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->size()));
            }
        }
    }
    GameLevel& level() { return w.level(); }

    // Constructs the character placed under that name, noting what it asked for.
    std::unique_ptr<RosterHumanPlayer> construct(const std::string& instance, std::vector<std::string>& requested) {
        // Cleared first so that the list holds just what this one constructor asks for; the caller
        // gets a copy, which the next construct leaves alone.
        w.game.store().requested.clear();
        auto human = cast(instance).make(instance, &level());
        requested = w.game.store().requested;
        return human;
    }
    // Loads every requested file not loaded yet; the failures.
    std::string loadRequested(const std::vector<std::string>& requested) {
        // Hides the member of the same name, so the answer covers this call alone.
        std::string failure;
        for (const std::string& uri : requested) {
            // The name is noted before the load, so a file shared by two characters loads once,
            // and one that failed is reported once and not tried again.
            if (!loaded.insert(uri).second) continue;
            failure += loadInto(w, generatedName(uri));
        }
        return failure;
    }
};

}  // namespace humantest
