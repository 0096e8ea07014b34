/*
 * Converts a player's input recording to and from its stored AMF value and gives range-checked
 * access to the key tracks. Writing takes the data as it stands; reading checks each say event and
 * interval and throws at the first fault, so a script that comes back has the time order that the
 * replay cursors rely on. TRACK_NAMES ties each stored track to its index in opt_v in both
 * directions.
 */
#include "script/GameInputScript.h"

#include "platform/core/PlatformError.h"

namespace {

using wk::amf::Value;

// As this does not return, callers can use a pointer right after its null check without another
// branch.
[[noreturn]] void bad(const std::string& what) { throw wk::PlatformError("input script: " + what); }

int readTime(const wk::amf::Object& o, const char* name) {
    const Value* v = o.member(name);
    std::int32_t t = 0;
    if (!v || !v->asInt(t)) bad(std::string("missing or non-integer ") + name);
    return t;
}

std::vector<GISOptSubElement> readTrack(const Value* value, const char* name) {
    if (!value) bad(std::string("missing ") + name);
    const wk::amf::ObjectVector* items = value->asObjectVector();
    if (!items) bad(std::string(name) + " is not a vector");
    std::vector<GISOptSubElement> track;
    track.reserve(items->items.size());
    for (const Value& item : items->items) {
        const wk::amf::Object* o = item.asObject("GISOptSubElement");
        if (!o) bad(std::string(name) + " holds an element that is not a GISOptSubElement");
        GISOptSubElement e{readTime(*o, "startLevelTime"), readTime(*o, "endLevelTime")};
        // An interval must last at least 1 ms. An open one passes through its end, the largest
        // int, as long as its start is smaller.
        if (e.startLevelTime >= e.endLevelTime) bad(std::string(name) + " holds an empty interval");
        if (!track.empty()) {
            const GISOptSubElement& last = track.back();
            // Only an open interval may reach over those that follow it.
            if (e.startLevelTime <= last.startLevelTime || (!last.bOpen() && e.startLevelTime < last.endLevelTime))
                bad(std::string(name) + " holds intervals out of order or overlapping");
        }
        // Touching intervals such as 100-200 and 200-300 get here, but 150-300 after 100-200 does
        // not. After an interval open from 100, 150-300 is accepted, because recording can leave
        // older intervals behind an open one.
        track.push_back(e);
    }
    return track;
}

}  // namespace

std::vector<GISOptSubElement>* GameInputScript::getOpt_v(int keyCodeOrder) {
    if (keyCodeOrder < 0 || keyCodeOrder >= KEY_COUNT) return nullptr;
    return &opt_v[static_cast<std::size_t>(keyCodeOrder)];
}

const std::vector<GISOptSubElement>* GameInputScript::getOpt_v(int keyCodeOrder) const {
    if (keyCodeOrder < 0 || keyCodeOrder >= KEY_COUNT) return nullptr;
    return &opt_v[static_cast<std::size_t>(keyCodeOrder)];
}

wk::amf::Value GameInputScript::toAmf() const {
    std::vector<Value> says;
    says.reserve(say_v.size());
    // Missing words are stored as null, which fromAmf reads back as an event without words.
    for (const GISSaySubElement& e : say_v)
        says.push_back(Value::object("GISSaySubElement", {{"levelTime", Value(static_cast<std::int32_t>(e.levelTime))},
                                                          {"words", e.words ? Value(*e.words) : Value::null()}}));
    std::vector<wk::amf::Field> members;
    members.emplace_back("say_v", Value::objectVector("GISSaySubElement", std::move(says)));
    for (int k = 0; k < KEY_COUNT; ++k) {
        std::vector<Value> items;
        items.reserve(opt_v[k].size());
        for (const GISOptSubElement& e : opt_v[k])
            items.push_back(Value::object("GISOptSubElement",
                                          {{"startLevelTime", Value(static_cast<std::int32_t>(e.startLevelTime))},
                                           {"endLevelTime", Value(static_cast<std::int32_t>(e.endLevelTime))}}));
        // A track is stored even when empty, because fromAmf refuses a script that lacks one.
        members.emplace_back(TRACK_NAMES[k], Value::objectVector("GISOptSubElement", std::move(items)));
    }
    return Value::object("GameInputScript", std::move(members));
}

GameInputScript GameInputScript::fromAmf(const wk::amf::Value& value) {
    const wk::amf::Object* o = value.asObject("GameInputScript");
    if (!o) bad("an entry is not a GameInputScript");
    GameInputScript script;
    const Value* say = o->member("say_v");
    const wk::amf::ObjectVector* says = say ? say->asObjectVector() : nullptr;
    if (!says) bad("missing say_v");
    script.say_v.reserve(says->items.size());
    for (const Value& item : says->items) {
        const wk::amf::Object* e = item.asObject("GISSaySubElement");
        if (!e) bad("say_v holds an element that is not a GISSaySubElement");
        GISSaySubElement event;
        event.levelTime = readTime(*e, "levelTime");
        const Value* words = e->member("words");
        // An absent, null or undefined member leaves words unset, while an empty text is kept as
        // words.
        if (words && !words->isNull() && !words->isUndefined()) {
            const wk::amf::Text* text = words->asString();
            if (!text) bad("say_v holds words that are not a text");
            if (text->size() > MAX_WORDS_LENGTH) bad("say_v holds over-long words");
            event.words = *text;
        }
        // Two events at the same time are refused too, since replay looks at a single event per
        // level time.
        if (!script.say_v.empty() && event.levelTime <= script.say_v.back().levelTime)
            bad("say_v is not in increasing time");
        script.say_v.push_back(std::move(event));
    }
    for (int k = 0; k < KEY_COUNT; ++k) script.opt_v[k] = readTrack(o->member(TRACK_NAMES[k]), TRACK_NAMES[k]);
    return script;
}
