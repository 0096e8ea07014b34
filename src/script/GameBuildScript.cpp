/*
 * Reads fields from build lines, removes a line by unique name and converts the whole script to
 * and from its stored AMF value. Lines stay raw text here: fromAmf checks their number, type and
 * length, but not their fields.
 */
#include "script/GameBuildScript.h"

#include "platform/core/PlatformError.h"
#include "script/GameBuildScriptLine.h"

std::string GameBuildScript::getField(std::string_view line, int index) {
    // A negative index is caught before the cast, which would turn -1 into the largest size_t.
    return index < 0 ? std::string() : GameBuildScriptLine::field(line, static_cast<std::size_t>(index));
}

bool GameBuildScript::removeLineOf(std::string_view uniqueName) {
    for (auto it = buildScript_v.begin(); it != buildScript_v.end(); ++it) {
        if (getUniqueName(*it) == uniqueName) {
            // The erase invalidates the iterator, so the loop must end here; a later line with the
            // same name stays.
            buildScript_v.erase(it);
            return true;
        }
    }
    return false;
}

wk::amf::Value GameBuildScript::toAmf() const {
    std::vector<wk::amf::Value> lines(buildScript_v.begin(), buildScript_v.end());
    return wk::amf::Value::object("GameBuildScript",
                                  {{"buildScript_v", wk::amf::Value::objectVector("String", std::move(lines))}});
}

std::optional<GameBuildScript> GameBuildScript::fromAmf(const wk::amf::Value& value) {
    const wk::amf::Object* o = value.asObject("GameBuildScript");
    if (!o) return std::nullopt;
    const wk::amf::Value* member = o->member("buildScript_v");
    const wk::amf::ObjectVector* lines = member ? member->asObjectVector() : nullptr;
    if (!lines) throw wk::PlatformError("build script: buildScript_v is not a vector");
    // Checked before the reserve, so an oversized count allocates nothing for the copy.
    if (lines->items.size() > MAX_LINES) throw wk::PlatformError("build script: too many lines");
    GameBuildScript script;
    script.buildScript_v.reserve(lines->items.size());
    for (const wk::amf::Value& item : lines->items) {
        const wk::amf::Text* line = item.asString();
        if (!line) throw wk::PlatformError("build script: a line is not a text");
        if (line->size() > MAX_LINE_LENGTH) throw wk::PlatformError("build script: a line is too long");
        script.buildScript_v.push_back(*line);
    }
    return script;
}
