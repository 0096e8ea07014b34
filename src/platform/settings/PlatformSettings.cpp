/*
 * Resolves a fixed table of typed settings from three layers: the defaults, then a JSON file, then
 * environment variables, each overriding the one before. The table's order is the shared index:
 * values_ and given_ run parallel to it, and lookups by key go through indexOf. A setting's
 * default also fixes its kind, which the file, the environment, the getters and set all have to
 * match. Bad input while loading produces a note and leaves the earlier value, whereas a wrong key
 * or kind in a later call throws. The shared instance is loaded on first use.
 */
#include "platform/settings/PlatformSettings.h"

#include "platform/core/PlatformError.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace wk {

namespace {

constexpr std::size_t kMaxFileBytes = 1u << 20;

// Words the expected kind for notes and exceptions, for example "one of 0, 2, 4" when the entry
// lists those choices. The case numbers follow the order of the alternatives in Value, so
// reordering them would change the messages.
std::string kindName(const PlatformSettings::Entry& e) {
    switch (e.defaultValue.index()) {
        case 0: return "a text";
        case 1: return "true or false";
        default: break;
    }
    if (e.choices.empty()) return "a positive whole number";
    std::string out = "one of";
    for (std::size_t i = 0; i < e.choices.size(); ++i) out += (i ? ", " : " ") + std::to_string(e.choices[i]);
    return out;
}

// Without choices the value must lie in 1 to 1,000,000,000, which fits a 32-bit int. With choices
// only the list counts, so 0 is accepted where it is listed.
std::optional<int> checkedInt(long long v, const PlatformSettings::Entry& e) {
    if (e.choices.empty()) {
        if (v > 0 && v <= 1'000'000'000) return static_cast<int>(v);
        return std::nullopt;
    }
    for (const int c : e.choices)
        if (v == c) return c;
    return std::nullopt;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Casting to unsigned char first matters because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<bool> parseBool(std::string_view text) {
    const std::string t = lower(text);
    if (t == "1" || t == "true" || t == "yes" || t == "on") return true;
    if (t == "0" || t == "false" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<long long> parseWholeNumber(std::string_view text) {
    // Nine digits at most keep the sum far from overflow. Signs, spaces and decimal points are
    // refused, so "25" gives 25 while "-1", " 25" and an empty text give none.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The file's value for one key, in the kind of its default, or none (with a note) when it has
// another kind. The value itself never appears in a note.
std::optional<PlatformSettings::Value> fromJson(const nlohmann::json& j, const PlatformSettings::Entry& e) {
    // The file is held to strict JSON kinds: the string "25" is not taken for a number, nor 1 for
    // true. The caller writes the note when nothing is returned.
    const PlatformSettings::Value& def = e.defaultValue;
    if (std::holds_alternative<std::string>(def)) {
        if (j.is_string()) return j.get<std::string>();
    } else if (std::holds_alternative<bool>(def)) {
        if (j.is_boolean()) return j.get<bool>();
    } else if (j.is_number_integer()) {
        if (auto v = checkedInt(j.get<long long>(), e)) return *v;
    }
    return std::nullopt;
}

// Environment values are plain text and are converted to the default's kind. A text setting
// accepts anything, even an empty value, which then replaces what the file gave.
std::optional<PlatformSettings::Value> fromText(const std::string& text, const PlatformSettings::Entry& e) {
    const PlatformSettings::Value& def = e.defaultValue;
    if (std::holds_alternative<std::string>(def)) return text;
    if (std::holds_alternative<bool>(def)) {
        if (auto b = parseBool(text)) return *b;
        return std::nullopt;
    }
    if (auto n = parseWholeNumber(text))
        if (auto i = checkedInt(*n, e)) return *i;
    return std::nullopt;
}

std::unique_ptr<PlatformSettings>& instanceSlot() {
    // A function-local static is constructed on first use, so the slot is ready even when another
    // static initializer asks for the instance.
    static std::unique_ptr<PlatformSettings> slot;
    return slot;
}

}  // namespace

const std::vector<PlatformSettings::Entry>& PlatformSettings::entries() {
    static const std::vector<Entry> table = {
        {"facebookapiurlpostphoto", std::string("https://graph.facebook.com/me/photos")},
        {"facebookapiurlpostvideo", std::string("https://graph-video.facebook.com/me/videos")},
        {"parseapiurlqueryqorstory", std::string("http://127.0.0.1:1337/1/functions/queryqorstory")},
        {"parseapiurluploadqorstory", std::string("http://127.0.0.1:1337/1/files/")},
        {"parseapiurlassociateqorstory", std::string("http://127.0.0.1:1337/1/classes/QORStory")},
        {"parseappid", std::string("Kr7mTq2WxZb9NcLd4HsVy6PjFe3GaRu8Bn5XoMiQ")},
        {"parserestapikey", std::string("hD3vLp9QzTw6YkNa2CsRf8GmXj5UbEo7WqHi4KtZ")},
        {"adspublisherkey", std::string("5c1e7a42-9b3d-4f86-a0d2-6e8b4c19f735")},
        {"facebookaccesstoken", std::string()},
        // Comma-separated hosts, besides the forum's own, that story downloads may come from.
        {"forumdownloadhosts", std::string()},
        {"httpconnecttimeoutms", 15000},
        {"httpstalltimeoutms", 60000},
        {"lowgraphics", false},
        // Multisamples of the 3D view; unset, a software rasterizer chooses for itself.
        {"antialias", 4, {0, 2, 4}},
        {"documentsdir", std::string()},
        // Device profile of the desktop build.
        {"touch", false},
        {"dpi", 96},
        {"windowwidth", 1280},
        {"windowheight", 720},
        {"framerate", 25},
        {"renderer", std::string("gl")},
        {"exportdir", std::string()},
    };
    return table;
}

// Starts each setting at its default and marks it as not given, so that isSet can tell a default
// from an explicit value that happens to equal it.
PlatformSettings::PlatformSettings() {
    for (const Entry& e : entries()) values_.push_back(e.defaultValue);
    given_.assign(values_.size(), false);
}

std::optional<std::string> PlatformSettings::systemEnvironment(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    // Copied at once because later changes to the environment may invalidate the pointer from
    // getenv. An unset variable gives none; one set to an empty value gives an empty string.
    return std::string(v);
}

// Maps a key such as "dpi" to "WK_DPI".
std::string PlatformSettings::environmentName(std::string_view key) {
    std::string name = "WK_";
    for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Tries an explicit file first, then the configuration directory, then the home directory. Empty
// variables count as unset at each step, and without a home directory the path becomes relative to
// the working directory.
std::string PlatformSettings::defaultFilePath(const EnvLookup& env) {
    if (auto f = env("WK_SETTINGS_FILE"); f && !f->empty()) return *f;
    if (auto c = env("XDG_CONFIG_HOME"); c && !c->empty()) return *c + "/wanderkite/settings.json";
    const auto home = env("HOME");
    return (home && !home->empty() ? *home : std::string(".")) + "/.config/wanderkite/settings.json";
}

PlatformSettings PlatformSettings::load(const std::string& path, const EnvLookup& env, std::ostream& err) {
    PlatformSettings s;
    s.filePath_ = path;

    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is skipped without a note, so running without one is normal.
    if (in) {
        std::string text;
        // Asks for one byte more than the limit so that a file of exactly the limit passes and a
        // longer one is detected without reading it whole. A short read sets the end and fail bits
        // but not bad, so it is not an error below.
        text.resize(kMaxFileBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            err << "Settings file " << path << " cannot be read; using the defaults.\n";
        } else if (text.size() > kMaxFileBytes) {
            err << "Settings file " << path << " is larger than " << kMaxFileBytes << " bytes; using the defaults.\n";
        } else {
            // The parser's own message can quote the text, which may hold a key: report the offset only.
            nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
            // With exceptions turned off, a parse failure shows up as a discarded value.
            if (doc.is_discarded()) {
                err << "Settings file " << path << " is not valid JSON; using the defaults.\n";
            } else if (!doc.is_object()) {
                err << "Settings file " << path << " does not hold a JSON object; using the defaults.\n";
            } else {
                // Walks the table rather than the document, so unknown keys in the file are
                // ignored silently.
                for (std::size_t i = 0; i < entries().size(); ++i) {
                    const Entry& e = entries()[i];
                    const auto it = doc.find(e.key);
                    // A null counts as absent: the default stays and isSet remains false.
                    if (it == doc.end() || it->is_null()) continue;
                    if (auto v = fromJson(*it, e)) {
                        s.values_[i] = std::move(*v);
                        s.given_[i] = true;
                    } else {
                        err << "Settings file " << path << ": \"" << e.key << "\" must be " << kindName(e)
                            << "; using the default.\n";
                    }
                }
            }
        }
    }

    // Runs after the file so that the environment wins. With framerate 30 in the file,
    // WK_FRAMERATE=60 gives 60, while WK_FRAMERATE=abc gives a note and leaves 30.
    for (std::size_t i = 0; i < entries().size(); ++i) {
        const Entry& e = entries()[i];
        const std::string name = environmentName(e.key);
        const auto text = env(name);
        if (!text) continue;
        if (auto v = fromText(*text, e)) {
            s.values_[i] = std::move(*v);
            s.given_[i] = true;
        } else {
            err << "Environment variable " << name << " must be " << kindName(e) << "; ignored.\n";
        }
    }
    return s;
}

// The returned reference is valid only until the next reloadInstance, which destroys the object
// behind it.
const PlatformSettings& PlatformSettings::instance() {
    std::unique_ptr<PlatformSettings>& slot = instanceSlot();
    if (!slot) reloadInstance();
    return *slot;
}

void PlatformSettings::reloadInstance() {
    const EnvLookup env = &PlatformSettings::systemEnvironment;
    // The new settings are complete before the slot changes, so an exception during loading leaves
    // the previous instance in place.
    instanceSlot() = std::make_unique<PlatformSettings>(load(defaultFilePath(env), env, std::cerr));
}

std::size_t PlatformSettings::indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < entries().size(); ++i) {
        if (key == entries()[i].key) return i;
    }
    // Throwing makes a misspelt key fail at its first use instead of passing for a default.
    throw PlatformError("unknown setting \"" + std::string(key) + "\"");
}

// The getters never convert: asking for a number as text throws, just as an unknown key does.
std::string PlatformSettings::getString(std::string_view key) const {
    const Value& v = values_[indexOf(key)];
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    throw PlatformError("setting \"" + std::string(key) + "\" is not a text");
}

bool PlatformSettings::getBool(std::string_view key) const {
    const Value& v = values_[indexOf(key)];
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    throw PlatformError("setting \"" + std::string(key) + "\" is not true or false");
}

int PlatformSettings::getInt(std::string_view key) const {
    const Value& v = values_[indexOf(key)];
    if (const auto* i = std::get_if<int>(&v)) return *i;
    throw PlatformError("setting \"" + std::string(key) + "\" is not a number");
}

bool PlatformSettings::isSet(std::string_view key) const { return given_[indexOf(key)]; }

// All checks come before the first write, so a refused call changes nothing. The kind has to match
// the stored one, and a setting with choices takes only those: with 0, 2 and 4 listed, 3 throws.
// An accepted value counts as given from then on.
void PlatformSettings::set(std::string_view key, Value value) {
    const std::size_t i = indexOf(key);
    if (value.index() != values_[i].index())
        throw PlatformError("setting \"" + std::string(key) + "\" must be " + kindName(entries()[i]));
    if (const int* n = std::get_if<int>(&value); n && !entries()[i].choices.empty() && !checkedInt(*n, entries()[i]))
        throw PlatformError("setting \"" + std::string(key) + "\" must be " + kindName(entries()[i]));
    values_[i] = std::move(value);
    given_[i] = true;
}

}  // namespace wk
