#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>

class GameLevel;
class GameObject;
class HumanPlayer;

namespace wk {
class SceneNode;
}

// What the level classes and actions share to lay out and read their scenes.
namespace LevelScene {

// The registered object of that name as T, or null.
template <class T>
T* find(GameLevel* level, std::string_view uniqueName);

GameObject* findObject(GameLevel* level, std::string_view uniqueName);
// A registered human whose birth built its body, or null.
HumanPlayer* findHuman(GameLevel* level, std::string_view uniqueName);

void place(wk::SceneNode* node, const glm::dvec3& position, const glm::dvec3& rotation = glm::dvec3(0.0));
// The human's body at the position, turned by the rotation; nothing for a missing human.
void placeBody(HumanPlayer* human, const glm::dvec3& position, const glm::dvec3& rotation = glm::dvec3(0.0));
void setBodyVisible(HumanPlayer* human, bool bVisible);
bool bodyVisible(const HumanPlayer* human);

// The camera at the protagonist's body + (0, 250, dz), looking at the body.
void placeCamera(GameLevel* level, const std::string& protagonist, double dz);
// "[sit]" to the human.
void sit(HumanPlayer* human);
// The C and N hotkey words the gallery and the childhood give their protagonists.
void sendHotkeyWords(HumanPlayer* human);

// Plain decimal text of a number: integers without a fraction.
std::string formatNumber(double value);

}  // namespace LevelScene

#include "obj/system/GameObjectManager.h"
#include "game/GameLevel.h"

template <class T>
T* LevelScene::find(GameLevel* level, std::string_view uniqueName) {
    return dynamic_cast<T*>(level->gameObjectManager()->findByName(uniqueName));
}
