#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GameLevel;
class GameObject;

// The process-wide table from a build alias (field 0 of a build line) to the class that builds
// such lines. The object registry fills it with the picture templates before anything is read.
class GameBuildClassTable {
public:
    struct BuildClass {
        // A new, unbuilt object for the line, named from its fields 1 and 2.
        std::function<std::unique_ptr<GameObject>(const std::string& line, GameLevel* level)> buildObject;
        // Builds the new object from the line: registers it, gives it birth and places it. Returns the
        // live object, or nullptr when the registry refused it.
        std::function<GameObject*(std::unique_ptr<GameObject> object, const std::string& line)> build;
        // The object's current line; none when the object is not of this class.
        std::function<std::optional<std::string>(const GameObject& object)> getBuildScriptWords;
    };

    // Registering an alias again replaces its class.
    static void registerClass(const std::string& alias, BuildClass buildClass);
    static void unregisterClass(std::string_view alias);
    // nullptr for an alias no class is registered under.
    static const BuildClass* find(std::string_view alias);
};
