#pragma once

#include "obj/base/GameObject.h"

#include <optional>
#include <string>
#include <vector>

// An object that can be controlled: it offers words to the say screen and the quick-word bar and
// gets the first chance at this frame's words, held keys and pointer poke. Declining (false)
// leaves the input to the spirit player.
class LiveGameObject : public GameObject {
public:
    using GameObject::GameObject;
    ~LiveGameObject() override;

    // Commands and sentences the say screen offers while controlled; none for none.
    virtual std::optional<std::vector<std::string>> getReferenceCommand_v() { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> getReferenceSentence_v() { return std::nullopt; }
    // Words of the quick-word bar while controlled; none for an empty bar.
    virtual std::optional<std::vector<std::string>> getQuickWords_v() { return std::nullopt; }

    virtual bool handleInputWords() { return false; }
    virtual bool handleGameOpt() { return false; }
    virtual bool handleGamePoke() { return false; }
};
