/*
 * Merges the story at a given path into the store's current story. mergeStory first reads both
 * stories and builds a list of pending writes in memory, moving the store's current path to the
 * source for single reads and back again. Generated "ob" names from the source are shifted past
 * the target's object counter, and the same shift is applied to build lines, textures, pictures,
 * settings and input-script keys so that they still refer to each other. After the reading has
 * succeeded, the writes are saved in order as one batch with deferred flushes. The outcome goes
 * out through successMerge or failMerge as well as the return value.
 */
#include "support/file/GameSupportFile.h"

#include "platform/core/PlatformError.h"
#include "platform/text/Html.h"
#include "support/file/PathListNames.h"
#include "support/file/ScopedStoryPath.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

using wk::amf::Value;

namespace {

// Build scripts of levels 0 to this one are looked for even when the source has unlocked fewer.
constexpr int kLastLevel = 6;
const char* const kClipsPath = "humanplayer_customanim.dat";
const char* const kUnlockPath = "unlocklevel.dat";
const char* const kCounterPath = "objectglobalid.dat";

std::string buildScriptPath(int level) { return "levelscript_" + std::to_string(level) + "_b.dat"; }
std::string inputScriptPath(int level) { return "levelscript_" + std::to_string(level) + "_i.dat"; }

// The level of a build script's file name, or -1.
int buildScriptLevel(const std::string& name) {
    const std::string head = "levelscript_";
    const std::string tail = "_b.dat";
    // The strict size test leaves room for at least one digit between head and tail, so
    // "levelscript_12_b.dat" gives 12 and "levelscript__b.dat" gives -1.
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Three digits at most keep std::stoi well inside the range of int, so it cannot throw here.
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

// Takes digits from the low end and puts each in front of the earlier ones: 71 gives "z" for 35,
// then "1" in front, so "1z". The loop body runs once even for 0, which gives "0" and not an empty
// text.
std::string toBase36(std::uint64_t n) {
    std::string out;
    do {
        const int d = static_cast<int>(n % 36);
        out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        n /= 36;
    } while (n > 0);
    return out;
}

// The number of a generated name "ob" + lower-case base 36 (no leading zeros) below limit.
std::optional<std::uint64_t> generatedNumber(const std::string& name, std::uint64_t limit) {
    if (name.size() < 3 || name.size() > 15 || name.rfind("ob", 0) != 0) return std::nullopt;
    // "ob0" passes but "ob01" does not, so a number has one accepted spelling and toBase36 writes
    // it back the same way.
    if (name[2] == '0' && name.size() > 3) return std::nullopt;
    std::uint64_t n = 0;
    for (std::size_t i = 2; i < name.size(); ++i) {
        const char c = name[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
        if (d < 0) return std::nullopt;
        n = n * 36 + static_cast<std::uint64_t>(d);
    }
    // The limit itself is excluded: with a limit of 40, "ob13" is 1 * 36 + 3 = 39 and passes,
    // while "ob14" is 40 and is refused.
    if (n >= limit) return std::nullopt;
    return n;
}

// Field i of a build line, the fields separated by ";".
std::string field(const std::string& line, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = line.find(';', start);
        if (next == std::string::npos) return {};
        start = next + 1;
    }
    const std::size_t end = line.find(';', start);
    // A last piece without a closing ";" counts as missing, so "a;ob5;c" has "ob5" as field 1 and
    // nothing as field 2. The callers replace ";" + field + ";", which needs that closing mark.
    if (end == std::string::npos) return {};
    return line.substr(start, end - start);
}

bool replaceFirst(std::string& line, const std::string& from, const std::string& to) {
    const std::size_t at = line.find(from);
    if (at == std::string::npos) return false;
    line.replace(at, from.size(), to);
    return true;
}
// The items of a list value: an object vector or an array's dense part.
std::vector<Value>* itemsOf(Value& list) {
    if (wk::amf::ObjectVector* v = list.asObjectVector()) return &v->items;
    if (wk::amf::Array* a = list.asArray()) return &a->dense;
    return nullptr;
}

bool emptyList(const Value* v) {
    if (!v || v->isNull() || v->isUndefined()) return true;
    // itemsOf takes a value it may change, so it gets a copy here. A value that is no list counts
    // as not empty.
    Value copy = *v;
    const std::vector<Value>* items = itemsOf(copy);
    return items && items->empty();
}

// A recording with no words and no key interval.
bool emptyInputScript(const Value* script) {
    if (!script || script->isNull() || script->isUndefined()) return true;
    const wk::amf::Object* o = script->asObject();
    // A value of another shape counts as recorded, so the merge keeps it instead of replacing it.
    if (!o) return false;
    static const char* const kLists[] = {"say_v",   "opt_W_v", "opt_A_v", "opt_S_v", "opt_D_v",
                                         "opt_I_v", "opt_J_v", "opt_K_v", "opt_L_v"};
    return std::all_of(std::begin(kLists), std::end(kLists), [o](const char* n) { return emptyList(o->member(n)); });
}

wk::PlatformError notOk(const std::string& what) { return wk::PlatformError(what); }

}  // namespace

bool GameSupportFile::mergeStory(const std::string& sourcePath) {
    const std::optional<std::string> targetPath = currentStoryPath();
    ScopedStoryPath keepTarget(*this, targetPath);
    // Runs one read with the store's current path on the source. The guard ends only after the
    // result is made, and also when the read throws, so a load outside this helper reads the
    // target.
    auto inSource = [&](auto read) {
        ScopedStoryPath source(*this, sourcePath);
        return read();
    };
    // The bytes of a stored file, none when the story has no such file.
    auto storedBytes = [this](const std::string& name) -> std::optional<wk::Bytes> {
        wk::Bytes bytes;
        // The marker moves the position to 1. If it is still off 0 after loadObject, nothing was
        // read into the buffer.
        const std::uint8_t marker = 0;
        bytes.writeBytes(&marker, 1);  // a read puts the position back to 0
        loadObject(name, bytes);
        if (bytes.position() != 0) return std::nullopt;
        return bytes;
    };
    auto readInt = [this](const char* path) {
        const std::optional<Value> v = loadObject(path);
        std::int32_t n = 0;
        // A missing or non-integer value gives 0 and a negative one is raised to 0, so the
        // counters can be cast to unsigned below.
        return v && v->asInt(n) ? std::max(n, 0) : 0;
    };

    // Everything is read first, so an unreadable file leaves the target as it was.
    struct Write {
        // One pending save. The bytes count only when object is empty, as for pictures, which are
        // copied raw.
        std::string name;
        std::optional<Value> object;
        wk::Bytes bytes;
    };
    std::vector<Write> writes;
    try {
        const std::optional<Value> sAmfList = inSource([&] { return loadObject(getAmfPathRegPath()); });
        const std::optional<Value> sPictureList = inSource([&] { return loadObject(getPicturePathRegPath()); });
        const std::vector<std::string> sAmf = pathListNames(sAmfList);
        const std::vector<std::string> sPictures = pathListNames(sPictureList);
        const std::set<std::string> sAmfSet(sAmf.begin(), sAmf.end());
        const std::set<std::string> sPictureSet(sPictures.begin(), sPictures.end());
        // These two lists start as the target's own and grow with the names this merge handles.
        // They stay in memory, where the last pass uses them to leave such names alone.
        std::vector<std::string> tAmf = pathListNames(loadObject(getAmfPathRegPath()));
        std::vector<std::string> tPictures = pathListNames(loadObject(getPicturePathRegPath()));
        const int uT = readInt(kUnlockPath);
        const int gT = readInt(kCounterPath);
        const int uS = inSource([&] { return readInt(kUnlockPath); });
        const int gS = inSource([&] { return readInt(kCounterPath); });
        // Added as 64-bit numbers, because the sum of two large int counters would overflow before
        // it could be compared.
        if (static_cast<std::int64_t>(gT) + gS > INT_MAX) throw notOk("the object counters are too large to add");
        const auto limit = static_cast<std::uint64_t>(gS);
        // Shifts a source number by the target's counter. With gT 100 and gS 40, "ob0" to "ob13"
        // (0 to 39) become "ob2s" to "ob3v" (100 to 139). A name that is not a generated one below
        // gS gives none, and each caller decides what that means.
        auto renamed = [&](const std::string& name) -> std::optional<std::string> {
            const std::optional<std::uint64_t> n = generatedNumber(name, limit);
            if (!n) return std::nullopt;
            return "ob" + toBase36(*n + static_cast<std::uint64_t>(gT));
        };

        auto addObject = [&](const std::string& name, Value v) { writes.push_back({name, std::move(v), {}}); };
        addObject(kUnlockPath, Value(static_cast<std::int32_t>(std::max(uT, uS))));
        // Renamed numbers run from gT to gT + gS - 1, so the sum is the first number after them.
        addObject(kCounterPath, Value(static_cast<std::int32_t>(gT + gS)));

        // Built objects: every level with a source script, under new names.
        std::set<int> levels;
        // Covers 0 to 6 at least: uS 2 gives 0 to 6, uS 12 gives 0 to 12. The cap of 999 bounds
        // the loop for a huge stored number and matches the three digits buildScriptLevel accepts.
        // Higher levels the source lists are added below, and the set keeps each one once.
        for (int i = 0; i <= std::max(kLastLevel, std::min(uS, 999)); ++i) levels.insert(i);
        for (const std::string& name : sAmf) {
            if (const int level = buildScriptLevel(name); level >= 0) levels.insert(level);
        }
        for (const int level : levels) {
            const std::string path = buildScriptPath(level);
            std::optional<Value> source = inSource([&] { return loadObject(path); });
            if (!source || source->isNull()) continue;
            const wk::amf::Object* sScript = source->asObject("GameBuildScript");
            const Value* sLinesValue = sScript ? sScript->member("buildScript_v") : nullptr;
            // sLines points into this copy, so the copy has to live as long as the loop over the
            // lines.
            Value sLinesCopy = sLinesValue ? *sLinesValue : Value();
            const std::vector<Value>* sLines = itemsOf(sLinesCopy);
            // A script that exists but has no usable list ends the whole merge through the catch
            // below, before anything is saved.
            if (!sLines) throw notOk(sourcePath + "/" + path + " is no build script");

            // A target without a script for this level starts from an empty one, so the source's
            // lines still have somewhere to go.
            std::optional<Value> target = loadObject(path);
            if (!target || target->isNull())
                target = Value::object("GameBuildScript", {{"buildScript_v", Value::objectVector("String", {})}});
            wk::amf::Object* tScript = target->asObject("GameBuildScript");
            Value* tLinesValue = tScript ? tScript->member("buildScript_v") : nullptr;
            // tLines points into target itself: the lines appended below change the value that is
            // saved after the loop, so target must not be reassigned in between.
            std::vector<Value>* tLines = tLinesValue ? itemsOf(*tLinesValue) : nullptr;
            if (!tLines) throw notOk(targetPath.value_or("") + "/" + path + " is no build script");

            for (const Value& item : *sLines) {
                const wk::amf::Text* text = item.asString();
                if (!text) continue;
                const std::string oldName = field(*text, 1);
                const std::optional<std::string> newName = renamed(oldName);
                // A line whose field 1 is no generated name of the source is left out of the
                // merge.
                if (!newName) continue;
                std::string line = *text;
                // Field 1 follows the first ";" of the line, so the first match is that field even
                // if the name occurs again later.
                replaceFirst(line, ";" + oldName + ";", ";" + *newName + ";");
                // Read from the untouched source text. A texture starting with "ob" must be a
                // generated name plus "_p.png", or the whole line is dropped; other textures stay
                // as they are. With gT 100 and gS 40, "x;ob5;y;ob7_p.png;" becomes
                // "x;ob2x;y;ob2z_p.png;".
                const std::string oldTexture = field(*text, 3);
                if (!oldTexture.empty() && oldTexture.rfind("ob", 0) == 0) {
                    const std::string suffix = "_p.png";
                    if (oldTexture.size() <= suffix.size() ||
                        oldTexture.compare(oldTexture.size() - suffix.size(), suffix.size(), suffix) != 0)
                        continue;
                    const std::optional<std::string> textureOwner =
                        renamed(oldTexture.substr(0, oldTexture.size() - suffix.size()));
                    if (!textureOwner) continue;
                    replaceFirst(line, ";" + oldTexture + ";", ";" + *textureOwner + suffix + ";");
                }
                tLines->emplace_back(line);

                // Only the object's own picture is copied here. A texture that belongs to another
                // object comes along with that object's line, if it has one.
                const std::string oldPicture = oldName + "_p.png";
                if (sPictureSet.count(oldPicture)) {
                    if (std::optional<wk::Bytes> bytes = inSource([&] { return storedBytes(oldPicture); })) {
                        writes.push_back({*newName + "_p.png", std::nullopt, std::move(*bytes)});
                        tPictures.push_back(*newName + "_p.png");
                    }
                }
                const std::string oldSetting = oldName + "_s.dat";
                if (sAmfSet.count(oldSetting)) {
                    std::optional<Value> setting = inSource([&] { return loadObject(oldSetting); });
                    // A setting that is listed but cannot be loaded is saved as null under the new
                    // name.
                    addObject(*newName + "_s.dat", setting ? *setting : Value::null());
                    tAmf.push_back(*newName + "_s.dat");
                }
            }
            // Saves the target's lines followed by the renamed source lines, as one script.
            addObject(path, *target);
            tAmf.push_back(path);
        }

        // An input-script map under the target's names: generated names are renamed as their
        // objects were, and one that names no object of the source is left out.
        auto renamedMap = [&](const Value& map, const std::string& path) {
            // The level loop relies on this throw to stop on a wrong shape; the last pass checks
            // for a dictionary before it calls.
            const wk::amf::Dictionary* d = map.asDictionary();
            if (!d) throw notOk(sourcePath + "/" + path + " is no input-script map");
            std::vector<std::pair<Value, Value>> entries;
            for (const auto& [key, script] : d->entries) {
                const wk::amf::Text* name = key.asString();
                if (name && name->view().starts_with("ob")) {
                    const std::optional<std::string> newName = renamed(*name);
                    if (!newName) continue;
                    entries.emplace_back(Value(*newName), script);
                } else {
                    entries.emplace_back(key, script);
                }
            }
            return Value::dictionary(std::move(entries), d->weak);
        };

        // Recordings fill the target's empty ones, up to the smaller unlocked level.
        for (int level = 0; level <= std::min(uT, uS); ++level) {
            const std::string path = inputScriptPath(level);
            std::optional<Value> target = loadObject(path);
            const std::optional<Value> source = inSource([&] { return loadObject(path); });
            // A level without a script on either side is passed over here. If the source lists the
            // file and the target does not, the last pass copies it.
            if (!target || !source || target->isNull() || source->isNull()) continue;
            wk::amf::Dictionary* tMap = target->asDictionary();
            if (!tMap) throw notOk(targetPath.value_or("") + "/" + path + " is no input-script map");
            // Kept in a variable because the loop walks entries that live inside it.
            const Value sMap = renamedMap(*source, path);
            for (const auto& [key, script] : sMap.asDictionary()->entries) {
                if (!script.asObject("GameInputScript")) continue;
                // A key the target lacks counts as empty too, so it is added. A target recording
                // with any word or key interval stays.
                if (emptyInputScript(tMap->find(key))) tMap->set(key, script);
            }
            addObject(path, *target);
            tAmf.push_back(path);
        }

        // Custom clips, renamed where the target has the name.
        std::optional<Value> tClips = loadObject(kClipsPath);
        std::optional<Value> sClips = inSource([&] { return loadObject(kClipsPath); });
        // Merging needs a list on both sides. When the target has no clip file, the last pass can
        // still copy the source's whole.
        if (tClips && sClips && !tClips->isNull() && !sClips->isNull()) {
            std::vector<Value>* tItems = itemsOf(*tClips);
            std::vector<Value>* sItems = itemsOf(*sClips);
            if (!tItems || !sItems) throw notOk(std::string(kClipsPath) + " is no clip list");
            std::set<std::string> taken;
            for (const Value& clip : *tItems) {
                const Value* name = clip.member("name");
                if (name && name->asString()) taken.insert(*name->asString());
            }
            for (Value& clip : *sItems) {
                wk::amf::Object* o = clip.asObject();
                const Value* nameValue = o ? o->member("name") : nullptr;
                const std::string own = nameValue && nameValue->asString() ? *nameValue->asString() : std::string();
                std::string name = own;
                // Tries the plain name, then appends 1, 2 and so on: with "jump" and "jump1"
                // taken, "jump" becomes "jump2". Each chosen name is added to taken, so clips of
                // the source cannot clash with each other either.
                for (int n = 1; taken.count(name); ++n) name = own + std::to_string(n);
                taken.insert(name);
                if (o && name != own) o->set("name", name);
                tItems->push_back(clip);
            }
            addObject(kClipsPath, *tClips);
            tAmf.push_back(kClipsPath);
        }

        // Files the target does not list yet; what built objects own came above, renamed.
        const std::set<std::string> tAmfSet(tAmf.begin(), tAmf.end());
        const std::set<std::string> tPictureSet(tPictures.begin(), tPictures.end());
        std::set<std::string> copied;
        for (const std::string& name : sAmf) {
            // The insert comes last, so only names that pass the other tests are recorded. The set
            // is shared with the picture loop, so a name found in both lists is queued once, as an
            // object.
            if (tAmfSet.count(name) || name.rfind("ob", 0) == 0 || isRegistryName(name) || !copied.insert(name).second)
                continue;
            std::optional<Value> object = inSource([&] { return loadObject(name); });
            if (!object) continue;
            // Input-script maps need their keys renamed even when the whole file is new to the
            // target. Anything that is not a dictionary is copied unchanged.
            const bool inputMap = name.rfind("levelscript_", 0) == 0 && name.size() > 6 &&
                                  name.compare(name.size() - 6, 6, "_i.dat") == 0 && object->asDictionary();
            addObject(name, inputMap ? renamedMap(*object, name) : *object);
        }
        for (const std::string& name : sPictures) {
            if (tPictureSet.count(name) || name.rfind("ob", 0) == 0 || isRegistryName(name) ||
                !copied.insert(name).second)
                continue;
            if (std::optional<wk::Bytes> bytes = inSource([&] { return storedBytes(name); }))
                writes.push_back({name, std::nullopt, std::move(*bytes)});
        }
    } catch (const wk::PlatformError& e) {
        failMerge.emit("Fail to merge,\n" + wk::escapeHtml(e.message()));
        return false;
    }

    // A write that fails ends the merge with the store's own message.
    std::string lastMessage;
    MessageSink shown = messageSink_;
    // Collects the text of a failed save so that it can be shown as part of the merge message. The
    // lambda refers to a local variable, so the former sink has to be back before this method
    // returns.
    messageSink_ = [&lastMessage](const std::string& html, int) { lastMessage = html; };
    bool ok = true;
    deferFlushes();
    for (const Write& w : writes) {
        ok = w.object ? saveObject(*w.object, w.name) : saveObject(w.bytes, w.name);
        if (!ok) break;
    }
    // flushDeferred stands first so that it runs after a failed save too; the other way round, &&
    // would skip it. A failed flush also fails the merge.
    ok = flushDeferred() && ok;
    messageSink_ = std::move(shown);
    if (!ok) {
        failMerge.emit("Fail to merge,\n" + lastMessage);
        return false;
    }
    successMerge.emit("Success Merged");
    return true;
}
