#pragma once

#include <optional>
#include <string>

class GameObject;
class HumanPlayer;

// What a human holds in its hands. Holding comes with the human's actions; until then the hands
// hold nothing and suggest nothing.
class HumanPlayerHoldHandler {
public:
    explicit HumanPlayerHoldHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    // The object held on the hand joint (7 left, 11 right), or none.
    GameObject* getHoldGameObject(int /*jointIndex*/) const { return nullptr; }
    // Words suggested for a tap on a holdable attention target; none for none.
    std::optional<std::string> getSuggestWords(GameObject* /*holdable*/) const { return std::nullopt; }
    void handleDoSomethingForHoldableGameObject(GameObject* /*holdable*/, int /*jointIndex*/) {}

private:
    HumanPlayer* humanPlayer_;
};
