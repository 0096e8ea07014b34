/*
 * Turns the custom-texture record into its stored AMF value and back, and copies it between
 * records. toAmf and fromAmf match by member name and share the point helpers, so a member added
 * or renamed in one must change in the other. fromAmf fills a fresh record and hands it out only
 * when every member has been read. clone goes through copyFrom, which writes into points that
 * already exist.
 */
#include "materials/CustomSetting.h"

#include "platform/bytes/AmfAliasRegistry.h"

namespace {

wk::amf::Value pointToAmf(const CustomPoint& p) {
    return wk::amf::Value::object(CustomSetting::POINT_ALIAS, {{"x", p.x}, {"y", p.y}});
}

// When x reads well and y does not, out may already hold the new x. fromAmf can live with that,
// because a false result makes it drop the whole record.
bool pointFromAmf(const wk::amf::Value& value, CustomPoint& out) {
    const wk::amf::Object* o = value.asObject(CustomSetting::POINT_ALIAS);
    if (!o) return false;
    const wk::amf::Value* x = o->member("x");
    const wk::amf::Value* y = o->member("y");
    return x && y && x->asNumber(out.x) && y->asNumber(out.y);
}

bool boolMember(const wk::amf::Object& o, const char* name, bool& out) {
    const wk::amf::Value* v = o.member(name);
    return v && v->asBool(out);
}

}  // namespace

CustomSetting::CustomSetting() : holdPoint_(std::make_unique<CustomPoint>()) {
    // Every slot needs its point from the start: copyFrom, toAmf and fromAmf dereference them
    // without a null check.
    for (auto& p : faceKeyPoint_v_) p = std::make_unique<CustomPoint>();
}

std::unique_ptr<CustomSetting> CustomSetting::clone() const {
    auto copy = std::make_unique<CustomSetting>();
    copy->copyFrom(*this);
    return copy;
}

void CustomSetting::copyFrom(const CustomSetting& from) {
    bSupportHoldModel = from.bSupportHoldModel;
    bSupportAlpha = from.bSupportAlpha;
    bSupportFaceModel = from.bSupportFaceModel;
    for (std::size_t i = 0; i < FACE_KEY_POINT_COUNT; ++i) *faceKeyPoint_v_[i] = *from.faceKeyPoint_v_[i];
    *holdPoint_ = *from.holdPoint_;
}

void CustomSetting::registerAliases() {
    auto& aliases = wk::amf::AmfAliasRegistry::global();
    aliases.registerClassAlias(ALIAS);
    aliases.registerClassAlias(POINT_ALIAS);
    aliases.registerClassAlias(POINT_VECTOR_ALIAS);
}

wk::amf::Value CustomSetting::toAmf() const {
    std::vector<wk::amf::Value> points;
    points.reserve(FACE_KEY_POINT_COUNT);
    for (const auto& p : faceKeyPoint_v_) points.push_back(pointToAmf(*p));
    return wk::amf::Value::object(ALIAS, {
                                             {"bSupportHoldModel", bSupportHoldModel},
                                             {"bSupportAlpha", bSupportAlpha},
                                             {"bSupportFaceModel", bSupportFaceModel},
                                             {"holdPoint", pointToAmf(*holdPoint_)},
                                             {"faceKeyPoint_v", wk::amf::Value::objectVector(POINT_ALIAS, points)},
                                         });
}

std::unique_ptr<CustomSetting> CustomSetting::fromAmf(const wk::amf::Value& value) {
    const wk::amf::Object* o = value.asObject(ALIAS);
    if (!o) return nullptr;
    auto record = std::make_unique<CustomSetting>();
    // The chain stops at the first flag that is missing or not a boolean. A default such as
    // bSupportAlpha = true never stands in for an absent member.
    if (!boolMember(*o, "bSupportHoldModel", record->bSupportHoldModel) ||
        !boolMember(*o, "bSupportAlpha", record->bSupportAlpha) ||
        !boolMember(*o, "bSupportFaceModel", record->bSupportFaceModel)) {
        return nullptr;
    }
    const wk::amf::Value* hold = o->member("holdPoint");
    if (!hold || !pointFromAmf(*hold, *record->holdPoint_)) return nullptr;
    const wk::amf::Value* keys = o->member("faceKeyPoint_v");
    // A missing member and one that is not an object vector both give a null vec, so the test
    // below handles them together with a wrong count such as 10 or 12.
    const wk::amf::ObjectVector* vec = keys ? keys->asObjectVector() : nullptr;
    // A damaged list is not padded or cut: the object falls back as if it had no record.
    if (!vec || vec->items.size() != FACE_KEY_POINT_COUNT) return nullptr;
    for (std::size_t i = 0; i < FACE_KEY_POINT_COUNT; ++i) {
        if (!pointFromAmf(vec->items[i], *record->faceKeyPoint_v_[i])) return nullptr;
    }
    return record;
}
