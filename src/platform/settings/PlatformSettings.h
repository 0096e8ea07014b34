#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wk {

// The desktop's configuration: a JSON object in the user's config folder
// ($XDG_CONFIG_HOME/wanderkite/settings.json, else ~/.config/wanderkite/settings.json, or the
// file named by $WK_SETTINGS_FILE), where every value can also be set by the environment
// variable "WK_" + the upper-cased key. The environment wins over the file, the file over the
// built-in default. A file that is missing gives the defaults silently; one that is broken,
// or a value of the wrong kind, gives a note on the error stream naming the file and the key
// and the default is used. Values are never written to any stream: some are secrets.
class PlatformSettings {
public:
    using Value = std::variant<std::string, bool, int>;
    // Reads one environment variable; none when it is not set.
    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

    struct Entry {
        const char* key;
        Value defaultValue;
        std::vector<int> choices = {};  // a number setting limited to these values (0 allowed)
    };

    // Defaults only.
    PlatformSettings();

    // The settings file at path (as described above), overridden by env. Notes go to err.
    static PlatformSettings load(const std::string& path, const EnvLookup& env, std::ostream& err);

    // The process's settings, loaded on first use from filePath(systemEnvironment()).
    static const PlatformSettings& instance();
    // Reads the file and the environment again, e.g. after a test changed them.
    static void reloadInstance();

    static std::optional<std::string> systemEnvironment(const std::string& name);
    static std::string defaultFilePath(const EnvLookup& env);
    // "WK_" + the upper-cased key.
    static std::string environmentName(std::string_view key);
    static const std::vector<Entry>& entries();

    // Unknown keys and getters of the wrong kind raise PlatformError naming the key.
    std::string getString(std::string_view key) const;
    bool getBool(std::string_view key) const;
    int getInt(std::string_view key) const;
    // Whether the file or the environment gave the value (else it is the default).
    bool isSet(std::string_view key) const;

    // Changes one value in this object only (nothing is written); the kind must match.
    void set(std::string_view key, Value value);

    const std::string& filePath() const { return filePath_; }

private:
    std::size_t indexOf(std::string_view key) const;

    std::string filePath_;
    std::vector<Value> values_;  // parallel to entries()
    std::vector<bool> given_;    // parallel to entries()
};

}  // namespace wk
