/*
 * Converts custom animation clips to an AMF value tree and back. toValue writes every clip it
 * gets, while fromValue takes the tree apart from the outside in, through readClip and readJoint,
 * and checks type and size at each level. One bad joint makes its whole clip fail, but the clips
 * around it are still read. Numbers are kept as doubles in both directions.
 */
#include "animators/CustomAnimFile.h"

#include "platform/anim/SkeletonClipNode.h"

#include <cmath>

namespace {

using wk::amf::Value;

Value number(double d) { return Value(d); }

// Fails when the member is missing, is not a number, or is infinite or NaN. In the last case out
// already holds the refused value, so callers use it only after a true result.
bool readNumber(const wk::amf::Object& o, const char* name, double& out) {
    const Value* v = o.member(name);
    return v && v->asNumber(out) && std::isfinite(out);
}

// Has no way to report failure: a missing flag gives the fallback and does not cost the clip.
bool readFlag(const wk::amf::Object& o, const char* name, bool fallback) {
    const Value* v = o.member(name);
    bool b = fallback;
    if (v) v->asBool(b);
    return b;
}

bool readJoint(const Value& v, wk::JointPose& out) {
    const wk::amf::Object* joint = v.asObject("JointPose");
    if (!joint) return false;
    const Value* ov = joint->member("orientation");
    const Value* tv = joint->member("translation");
    const wk::amf::Object* o = ov ? ov->asObject("Quaternion") : nullptr;
    const wk::amf::Object* t = tv ? tv->asObject("Vector3D") : nullptr;
    if (!o || !t) return false;
    // Read into locals first, so out is written only when all seven numbers are good.
    double x, y, z, w, tx, ty, tz;
    if (!readNumber(*o, "x", x) || !readNumber(*o, "y", y) || !readNumber(*o, "z", z) || !readNumber(*o, "w", w) ||
        !readNumber(*t, "x", tx) || !readNumber(*t, "y", ty) || !readNumber(*t, "z", tz))
        return false;
    // A zero quaternion describes no rotation. Other lengths pass and are kept as they are: (0, 0,
    // 0, 2) is not normalised here.
    if (x * x + y * y + z * z + w * w == 0.0) return false;
    // glm's constructor takes w first, unlike the x, y, z, w order of the file.
    out.orientation = glm::dquat(w, x, y, z);
    out.translation = glm::dvec3(tx, ty, tz);
    return true;
}

std::shared_ptr<wk::SkeletonClipNode> readClip(const wk::amf::Object& o, std::size_t jointCount) {
    const Value* fv = o.member("frames");
    const Value* dv = o.member("durations");
    const wk::amf::ObjectVector* frames = fv ? fv->asObjectVector() : nullptr;
    const wk::amf::UintVector* durations = dv ? dv->asUintVector() : nullptr;
    // Three frames with two durations are refused. No frames with no durations passes and gives an
    // empty clip.
    if (!frames || !durations || frames->items.size() != durations->items.size()) return nullptr;
    auto clip = std::make_shared<wk::SkeletonClipNode>();
    clip->looping = readFlag(o, "looping", false);
    clip->highQuality = readFlag(o, "highQuality", true);
    clip->fixedFrameRate = readFlag(o, "fixedFrameRate", false);
    clip->frames().reserve(frames->items.size());
    for (const Value& f : frames->items) {
        const wk::amf::Object* pose = f.asObject("SkeletonPose");
        const Value* jv = pose ? pose->member("jointPoses") : nullptr;
        const wk::amf::ObjectVector* joints = jv ? jv->asObjectVector() : nullptr;
        // The poses must fit the skeleton the caller uses, so one frame with a different joint
        // count drops the clip.
        if (!joints || joints->items.size() != jointCount) return nullptr;
        wk::SkeletonPose p;
        p.jointPoses.resize(jointCount);
        for (std::size_t j = 0; j < jointCount; ++j) {
            if (!readJoint(joints->items[j], p.jointPoses[j])) return nullptr;
        }
        clip->frames().push_back(std::move(p));
    }
    clip->durations() = durations->items;
    // Frames and durations were filled directly through their accessors, so the clip is told once
    // both are complete.
    clip->notifyFramesChanged();
    return clip;
}

}  // namespace

wk::amf::Value CustomAnimFile::toValue(const std::vector<std::shared_ptr<wk::SkeletonClipNode>>& clips) {
    std::vector<Value> items;
    items.reserve(clips.size());
    for (const auto& clip : clips) {
        std::vector<Value> frames;
        for (const wk::SkeletonPose& pose : clip->frames()) {
            std::vector<Value> joints;
            for (const wk::JointPose& jp : pose.jointPoses) {
                const glm::dquat& q = jp.orientation;
                const glm::dvec3& t = jp.translation;
                // The vector's w is written as 0, and readJoint does not look at it.
                joints.push_back(Value::object(
                    "JointPose",
                    {{"orientation",
                      Value::object("Quaternion", {{"x", number(q.x)}, {"y", number(q.y)}, {"z", number(q.z)}, {"w", number(q.w)}})},
                     {"translation",
                      Value::object("Vector3D", {{"x", number(t.x)}, {"y", number(t.y)}, {"z", number(t.z)}, {"w", number(0.0)}})}}));
            }
            frames.push_back(Value::object("SkeletonPose", {{"jointPoses", Value::objectVector("JointPose", std::move(joints))}}));
        }
        std::vector<std::uint32_t> durations = clip->durations();
        // readClip refuses unequal counts, so this copy is cut or padded with zeros to one
        // duration per frame: {400, 400} for three frames becomes {400, 400, 0}. The clip itself
        // stays unchanged.
        durations.resize(clip->frames().size());
        items.push_back(Value::object("SkeletonClipNode", {{"name", Value(clip->name())},
                                                           {"looping", Value(clip->looping)},
                                                           {"highQuality", Value(clip->highQuality)},
                                                           {"fixedFrameRate", Value(clip->fixedFrameRate)},
                                                           {"frames", Value::objectVector("SkeletonPose", std::move(frames))},
                                                           {"durations", Value::uintVector(std::move(durations))}}));
    }
    return Value::objectVector("SkeletonClipNode", std::move(items));
}

CustomAnimFile::Read CustomAnimFile::fromValue(const wk::amf::Value& value, std::size_t jointCount) {
    Read read;
    const wk::amf::ObjectVector* list = value.asObjectVector();
    // bList stays false here, which lets the caller tell a value of the wrong kind from an empty
    // list.
    if (!list) return read;
    read.bList = true;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const wk::amf::Object* o = list->items[i].asObject("SkeletonClipNode");
        const Value* nv = o ? o->member("name") : nullptr;
        const wk::amf::Text* name = nv ? nv->asString() : nullptr;
        // Used only to report a skipped clip: the third item without a name is listed as "#2". A
        // good clip without a name is kept, with an empty name.
        const std::string label = name && !name->empty() ? *name : "#" + std::to_string(i);
        std::shared_ptr<wk::SkeletonClipNode> clip = o ? readClip(*o, jointCount) : nullptr;
        if (!clip) {
            read.skipped.push_back(label);
            continue;
        }
        clip->setName(name ? *name : std::string());
        read.clips.push_back(std::move(clip));
    }
    return read;
}
