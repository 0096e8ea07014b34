#pragma once

#include <string>

class BuildableGameObject;

// The words a buildable object understands by itself: "[free]" lets the spirit player let go of
// it and puts it back into the scene where it is.
class BGOKeywordHandler {
public:
    explicit BGOKeywordHandler(BuildableGameObject* buildableObject);

    // True when the words held a keyword this handler acted on.
    bool handleKeyword(const std::string* words);

private:
    BuildableGameObject* buildableObject_;
};
