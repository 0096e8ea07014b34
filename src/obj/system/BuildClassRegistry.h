#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class BuildableGameObject;
class GameLevel;

// The one table from class aliases (field 0 of a build-script line, the stored class names) to
// the factories of buildable classes. Registering also enters the alias in the AMF3 alias table.
// It is filled before anything is read and serves the whole process.
class BuildClassRegistry {
public:
    // Makes a new, unregistered, unbuilt object whose names are fields 1 and 2 of the line.
    using Factory = std::function<std::unique_ptr<BuildableGameObject>(const std::string& line, GameLevel* level)>;

    static BuildClassRegistry& global();

    // Registering an alias again keeps the first factory.
    void registerClass(const std::string& alias, Factory factory);
    bool isRegistered(const std::string& alias) const;
    // None when the alias is unknown.
    std::unique_ptr<BuildableGameObject> buildObject(const std::string& line, GameLevel* level) const;

    // Field index of a build-script line (fields end with ";"); "" past the last field.
    static std::string field(const std::string& line, std::size_t index);

private:
    std::map<std::string, Factory, std::less<>> factories_;
};
