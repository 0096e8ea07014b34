#pragma once

#include "obj/base/GameObject.h"
#include "platform/core/TextKeyHash.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BuildableGameObject;
class GameLevel;
class GameObject;
class SpiritPlayer;
class qorcore;

// The per-level registry of game objects: by unique name, by nickname, in registration order
// (which fixes births and deaths) and on the acting list (which fixes ticks). It owns what is
// registered, and it makes and holds the eighteen picture templates, which are registered only
// while the level is current.
class GameObjectManager {
public:
    static constexpr const char* GOCOMMONELEMENT_NAME = "GOCommonElement";

    // Makes the templates and enters their classes in the class table; registers nothing.
    explicit GameObjectManager(GameLevel* gameLevel);
    ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    // Takes ownership. Returns false, and drops the object unborn, when the name is taken: a
    // build line from an imported story must not replace "spiritplayer" or any other object.
    bool registerObject(std::unique_ptr<GameObject> gameObject);
    GameObject* registerThenBirth(std::unique_ptr<GameObject> gameObject);
    // The object dies, leaves the registry and is released once no tick walk is running.
    void deathThenUnRegister(GameObject* gameObject);
    // Hands the object back (none for a template, which the registry keeps holding, and for an
    // object that is not registered, which changes nothing).
    std::unique_ptr<GameObject> unRegister(GameObject* gameObject);
    // Moves uniqueName from the old nickname's list to the end of the new one's.
    void renameNickname(const std::string& oldNickName, const std::string& newNickName, const std::string& uniqueName);

    GameObject* findByName(std::string_view uniqueName) const;
    // The unique names that bear the nickname, in joining order; null when none does.
    const std::vector<std::string>* findByNickNameForUniqueName_a(const std::string& nickName) const;
    // By unique name, else by nickname in joining order; with a type, only objects of that type
    // count (a unique-name hit of another type does not end the search).
    GameObject* findByAnyName(const std::string& anyName) const;
    template <class T>
    T* findByAnyName(const std::string& anyName) const {
        return dynamic_cast<T*>(findByAnyNameIf(anyName, [](GameObject* o) { return dynamic_cast<T*>(o) != nullptr; }));
    }

    // Joins the acting list once: at index priority, or at the end for -1 or a priority past it.
    void registerActing(GameObject* gameObject, int priority = -1);
    void unRegisterActing(GameObject* gameObject);
    bool isActing(const GameObject* gameObject) const;
    const std::vector<GameObject*>& getActingGameObject_v() const { return acting_v_; }

    // Calls fn for each acting object from the first, re-reading the list's length before each
    // step. Objects appended meanwhile are visited; an object that leaves the list does not
    // make the walk skip the one after it.
    template <class Fn>
    void walkActing(Fn&& fn) {
        const std::size_t saved = walkCursor_;
        ++walkDepth_;
        for (walkCursor_ = 0; walkCursor_ < acting_v_.size(); ++walkCursor_) fn(acting_v_[walkCursor_]);
        --walkDepth_;
        walkCursor_ = saved;
        releaseDead();
    }

    GameObject* getGOCommonElement() const;
    SpiritPlayer* getSpiritPlayer() const;
    const std::vector<std::unique_ptr<BuildableGameObject>>& templates() const { return templates_; }
    bool isTemplate(const GameObject* gameObject) const;
    const std::vector<GameObject*>& registrationOrder() const { return registration_v_; }

    // Births: shared elements, then the templates (registered here), then every other object,
    // in registration order. Deaths: every object but the templates, last registered first, then
    // the templates, which leave the registry.
    void gotToBeCurrent();
    void ceaseToBeCurrent();

    // A fresh unique name: "ob" + the story's counter in base 36. The counter file is read
    // through the support facade and the next value written back at once. The counter kept in
    // memory still advances when that write fails, so no name is handed out twice, and a name
    // already registered here is skipped.
    std::string generateUniqueName();

    // Edit states of build mode.
    static constexpr int CHANGESTATE_NONE = -1;
    static constexpr int CHANGESTATE_MOVE = 0;
    static constexpr int CHANGESTATE_ROTATE = 1;
    static constexpr int CHANGESTATE_SCALE = 2;
    static constexpr int CHANGESTATE_COLOR = 3;
    // The quick words of build mode: nothing selected, a template, a camera-facing built
    // object, any other built object.
    static inline const std::vector<std::string> Build_Menu1_v{"game"};
    static inline const std::vector<std::string> Build_Menu2_v{"game", "clone"};
    static inline const std::vector<std::string> Build_Menu3_v{"game",  "clone", "delete", "paint",
                                                               "color", "move",  "scale"};
    static inline const std::vector<std::string> Build_Menu4_v{"game", "clone", "delete", "paint",
                                                               "color", "move", "scale",  "rotate"};

    // One render of build mode (nothing unless building): taps of C and N, held keys, the
    // pointer, this frame's words, then the selection's tag.
    void notifyLevelRender();

    // Sets the templates in a grid before the camera, selects a buildable attention target and
    // stores the input script. The level stands still until the word "game".
    void startBuild(const qorcore&);
    bool bBuilding() const { return bBuilding_; }
    void setBuilding(bool building) { bBuilding_ = building; }
    int changeState() const { return changeState_; }
    BuildableGameObject* ref_BGO_Change() const { return ref_BGO_Change_; }
    const std::vector<std::string>* buildMenu_v() const { return buildMenu_v_; }
    const std::vector<std::unique_ptr<BuildableGameObject>>& gameSampleBuildableObject_v() const { return templates_; }

    GameLevel* gameLevel() const { return gameLevel_; }

private:
    struct Entry {
        GameObject* object = nullptr;
        std::unique_ptr<GameObject> owned;  // null for templates
    };

    template <class Pred>
    GameObject* findByAnyNameIf(const std::string& anyName, Pred&& isOfType) const {
        if (GameObject* o = findByName(anyName); o && isOfType(o)) return o;
        if (const auto* names = findByNickNameForUniqueName_a(anyName)) {
            for (const auto& name : *names) {
                if (GameObject* o = findByName(name); o && isOfType(o)) return o;
            }
        }
        return nullptr;
    }
    bool addToRegistry(GameObject* gameObject, std::unique_ptr<GameObject> owned);
    // Releases killed objects unless a walk or a birth or death sequence may still reach them.
    void releaseDead();
    // Keeps killed objects alive for the guard's scope.
    struct HoldDead {
        explicit HoldDead(GameObjectManager& m) : m_(m) { ++m_.holdDepth_; }
        ~HoldDead() {
            --m_.holdDepth_;
            m_.releaseDead();
        }
        HoldDead(const HoldDead&) = delete;
        HoldDead& operator=(const HoldDead&) = delete;
        GameObjectManager& m_;
    };

    // Build mode. The selection and the edit state change only through their setters, which
    // keep the tag, the word list and the icon in step.
    void setRef_BGO_Change(BuildableGameObject* selection);
    void setChangeState(int changeState);
    void buildClone();
    void buildDelete();
    void buildHeldKeys();
    void buildPointer();
    void buildWords();
    void leaveBuild();
    // The selection and the icon cleared, for a level that stops being current while building.
    void dropBuildState();

    GameLevel* gameLevel_;
    std::unordered_map<std::string, Entry, wk::TextKeyHash, std::equal_to<>> gameObject_o_;
    std::vector<GameObject*> registration_v_;
    std::unordered_map<std::string, std::vector<std::string>> nickName_o_;
    std::vector<GameObject*> acting_v_;
    std::unordered_set<const GameObject*> actingSet_;  // membership of acting_v_
    std::vector<std::unique_ptr<BuildableGameObject>> templates_;
    std::vector<std::unique_ptr<GameObject>> dead_;
    bool bBuilding_ = false;
    int changeState_ = CHANGESTATE_NONE;
    BuildableGameObject* ref_BGO_Change_ = nullptr;
    const std::vector<std::string>* buildMenu_v_ = &Build_Menu1_v;
    std::size_t walkCursor_ = 0;
    int walkDepth_ = 0;
    int holdDepth_ = 0;
};
