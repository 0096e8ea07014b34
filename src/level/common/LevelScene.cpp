/*
 * Offers helpers for finding, placing and commanding scene objects. Those that take a human or
 * node accept null and do nothing, so a lookup result can be passed straight in.
 */
#include "level/common/LevelScene.h"

#include "game/GameLevel.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Camera.h"

#include <cmath>
#include <sstream>

namespace LevelScene {

GameObject* findObject(GameLevel* level, std::string_view uniqueName) {
    return level->gameObjectManager()->findByName(uniqueName);
}

HumanPlayer* findHuman(GameLevel* level, std::string_view uniqueName) {
    auto* human = find<HumanPlayer>(level, uniqueName);
    // The body and input handler are checked once here, so the helpers below test only the human
    // pointer. Pass them humans obtained from this function.
    return human && human->bodyMesh() && human->humanPlayerInputHandler() ? human : nullptr;
}

void place(wk::SceneNode* node, const glm::dvec3& position, const glm::dvec3& rotation) {
    if (!node) return;
    node->setRotation(rotation);
    node->setPosition(position);
}

void placeBody(HumanPlayer* human, const glm::dvec3& position, const glm::dvec3& rotation) {
    if (human) place(human->bodyMesh(), position, rotation);
}

void setBodyVisible(HumanPlayer* human, bool bVisible) {
    if (human) human->bodyMesh()->setVisible(bVisible);
}

bool bodyVisible(const HumanPlayer* human) { return human && human->bodyMesh()->visible(); }

void placeCamera(GameLevel* level, const std::string& protagonist, double dz) {
    HumanPlayer* human = findHuman(level, protagonist);
    if (!human) return;
    // Takes the scene position rather than the local one, so the camera is right even if the body
    // hangs under another node.
    const glm::dvec3 p = human->bodyMesh()->scenePosition();
    level->camera().setPosition(p + glm::dvec3(0.0, 250.0, dz));
    level->camera().lookAt(p);
}

void sit(HumanPlayer* human) {
    static const std::string words = "[sit]";
    if (human) human->handleWords(&words);
}

void sendHotkeyWords(HumanPlayer* human) {
    static const std::string c = "[act]GangnamStyle_SampleAction1{hook hotkey(c)}";
    static const std::string n = "[act]Clapping_SampleAction2{hook hotkey(n)}";
    if (!human) return;
    human->handleWords(&c);
    human->handleWords(&n);
}

std::string formatNumber(double value) {
    // The size limit keeps the cast within long long and also turns away infinity, which equals
    // its own floor. 28.0 becomes "28".
    if (std::floor(value) == value && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    std::ostringstream s;
    // The default of 6 digits would turn 1234.5678 into 1234.57.
    s.precision(15);
    s << value;
    return s.str();
}

}  // namespace LevelScene
