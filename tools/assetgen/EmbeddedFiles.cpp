/*
 * Draws a fixed set of default assets in code and appends them, already encoded, to the caller's
 * output list. EmbeddedFiles::build registers the AMF class names first, then adds template
 * pictures, canvases, a face picture and settings blob per face owner, and lastly the animation
 * blob. Drawing helpers paint back to front, so later shapes cover earlier ones. Face features and
 * stored settings both take their positions from FaceMask::keyPoints, which keeps them aligned
 * with the mask. Clips begin as functions from phase to pose, are sampled through HumanRig and
 * become AMF value trees.
 */
#include "EmbeddedFiles.h"

#include "FaceMask.h"
#include "HumanRig.h"
#include "Image.h"

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfValue.h"
#include "platform/bytes/Bytes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace wk::assetgen {

namespace {

using amf::Value;

// --- Template pictures ---------------------------------------------------------------------

void tree(Image& img) {
    const float w = img.width(), h = img.height();
    // The trunk goes down first so that the crown hides its top: at 128 by 256 it starts at row
    // 140, while the large disc reaches down to about row 151.
    img.rect(static_cast<int>(w * 0.44f), static_cast<int>(h * 0.55f), static_cast<int>(w * 0.56f), static_cast<int>(h), rgb(0x6b4423));
    img.disc(w * 0.5f, h * 0.38f, w * 0.42f, rgb(0x3f8a2c), 2);
    img.disc(w * 0.35f, h * 0.48f, w * 0.22f, rgb(0x4f9a36), 2);
    img.disc(w * 0.65f, h * 0.46f, w * 0.22f, rgb(0x357a26), 2);
}

void person(Image& img, Rgba shirt) {
    const float w = img.width(), h = img.height();
    // The unit is limited by the width and by half the height, so a figure almost 1.9 units tall
    // fits. At 256 by 512 it is 256, which puts the top of the head near row 31.
    const float u = std::min(w, h * 0.5f);
    const float cx = w * 0.5f;
    img.disc(cx, h - u * 1.72f, u * 0.16f, rgb(0xf1c7a5), 1.5f);                      // head
    img.rect(static_cast<int>(cx - u * 0.2f), static_cast<int>(h - u * 1.52f), static_cast<int>(cx + u * 0.2f),
             static_cast<int>(h - u * 0.85f), shirt);                                      // body
    img.line(cx - u * 0.2f, h - u * 1.45f, cx - u * 0.42f, h - u * 1.0f, u * 0.09f, shirt);  // arms
    img.line(cx + u * 0.2f, h - u * 1.45f, cx + u * 0.42f, h - u * 1.0f, u * 0.09f, shirt);
    img.line(cx - u * 0.1f, h - u * 0.85f, cx - u * 0.16f, h - 2, u * 0.11f, rgb(0x2a3a5a));  // legs
    img.line(cx + u * 0.1f, h - u * 0.85f, cx + u * 0.16f, h - 2, u * 0.11f, rgb(0x2a3a5a));
}

void car(Image& img) {
    const float w = img.width(), h = img.height();
    img.rect(static_cast<int>(w * 0.08f), static_cast<int>(h * 0.5f), static_cast<int>(w * 0.92f), static_cast<int>(h * 0.82f), rgb(0xd02a2a));
    img.rect(static_cast<int>(w * 0.25f), static_cast<int>(h * 0.28f), static_cast<int>(w * 0.7f), static_cast<int>(h * 0.52f), rgb(0xd02a2a));
    img.rect(static_cast<int>(w * 0.3f), static_cast<int>(h * 0.32f), static_cast<int>(w * 0.46f), static_cast<int>(h * 0.5f), rgb(0x9cc8e8));
    img.rect(static_cast<int>(w * 0.5f), static_cast<int>(h * 0.32f), static_cast<int>(w * 0.66f), static_cast<int>(h * 0.5f), rgb(0x9cc8e8));
    // Wheels are painted after the body so that they overlap its lower edge. They reach down to
    // 0.99 of the height, while the body ends at 0.82.
    for (float x : {0.25f, 0.75f}) img.disc(w * x, h * 0.84f, h * 0.15f, rgb(0x202020), 1.5f);
}

// k is one-based and must lie in 1 to 18, because the size table is read without a check. Sizes
// and motifs both cycle in threes and have to stay in step: k = 14 reads 256 by 256 and gets shape
// 1, the cat.
Image samplePicture(int k) {
    static const int sizes[18][2] = {{512, 1024}, {512, 512}, {1024, 512}, {512, 1024}, {512, 512}, {1024, 512},
                                     {128, 256},  {128, 128}, {256, 128},  {128, 256},  {128, 128}, {256, 128},
                                     {256, 512},  {256, 256}, {512, 256},  {256, 512},  {256, 256}, {512, 256}};
    const int w = sizes[k - 1][0], h = sizes[k - 1][1];
    // The picture starts fully transparent, and whatever the motif leaves unpainted stays that
    // way.
    Image img(w, h, Rgba{0, 0, 0, 0});
    const int shape = (k - 1) % 3;  // tall, square, wide
    if (k <= 12) {
        if (shape == 0) tree(img);
        else if (shape == 1) {
            img.disc(w * 0.5f, h * 0.5f, w * 0.3f, rgb(0xffc830), 2);  // a sun
            for (int i = 0; i < 12; ++i) {
                // Rays are 30 degrees apart and run from 0.34 to 0.46 of the width, which leaves a
                // gap around the disc of radius 0.3. The product is already a float before the
                // division, so no angle is truncated.
                const float a = glm::two_pi<float>() * i / 12;
                img.line(w * 0.5f + std::cos(a) * w * 0.34f, h * 0.5f + std::sin(a) * h * 0.34f,
                         w * 0.5f + std::cos(a) * w * 0.46f, h * 0.5f + std::sin(a) * h * 0.46f, w * 0.03f, rgb(0xffb020));
            }
        } else {
            img.rect(w / 20, h / 5, w - w / 20, h * 4 / 5, rgb(0xf4e8c8));  // a signboard
            // Stroke and text scale come from integer division, 1024 / 60 = 17 for the largest
            // board. The lower bounds keep them from reaching zero on a very narrow picture.
            img.frame(w / 20, h / 5, w - w / 20, h * 4 / 5, std::max(2, w / 60), rgb(0x6b4423));
            img.text(w / 8, h * 2 / 5, "HELLO", std::max(1, w / 60), rgb(0x3a2a1a));
        }
    } else {
        // Script players: figures standing on the bottom edge with transparency above them.
        if (shape == 0) person(img, k == 13 ? rgb(0x2f6fc0) : rgb(0xc04a2a));
        else if (shape == 1) {
            img.disc(w * 0.5f, h * 0.72f, w * 0.26f, rgb(0xe08a30), 2);  // a cat
            img.disc(w * 0.5f, h * 0.42f, w * 0.17f, rgb(0xe08a30), 2);
            img.line(w * 0.38f, h * 0.3f, w * 0.36f, h * 0.18f, w * 0.06f, rgb(0xe08a30));
            img.line(w * 0.62f, h * 0.3f, w * 0.64f, h * 0.18f, w * 0.06f, rgb(0xe08a30));
            img.disc(w * 0.44f, h * 0.4f, w * 0.025f, rgb(0x202020));
            img.disc(w * 0.56f, h * 0.4f, w * 0.025f, rgb(0x202020));
            // The body disc ends at 0.98 of the height, so this strip brings the figure down to
            // the bottom edge.
            img.rect(static_cast<int>(w * 0.3f), h - 4, static_cast<int>(w * 0.7f), h, rgb(0xe08a30));
        } else {
            car(img);
        }
    }
    return img;
}

// --- Gallery canvases (16:9, each showing its level) ---------------------------------------

Image canvas(int level) {
    Image img(1024, 576, rgb(0x8fc0e8));
    // The sky is the shared backdrop. Scenes 2 and 4 cover it with a flat fill of their own before
    // drawing anything else.
    img.verticalGradient(rgb(0x6aa8e0), rgb(0xcfe6f6));
    switch (level) {
        case 0:  // childhood: house, stream and fishing
            img.rect(0, 380, 1024, 576, rgb(0x5f9a36));
            img.rect(0, 470, 1024, 520, rgb(0x3c8ab8));
            img.rect(140, 220, 420, 400, rgb(0xe8dcc4));
            // The gable is a stack of thin rows, each one pixel higher and one pixel shorter at
            // both ends: the first spans x 120 to 440, the last 259 to 301.
            for (int i = 0; i < 140; ++i) img.rect(120 + i, 220 - i, 440 - i, 222 - i, rgb(0xa83a2a));
            img.rect(250, 300, 310, 400, rgb(0x8e5c34));
            img.rect(640, 330, 700, 470, rgb(0x9c6b3e));
            img.line(700, 340, 860, 260, 4, rgb(0x3a3a3a));
            img.line(860, 260, 860, 480, 1, rgb(0x202020));
            break;
        case 1:  // school
            img.rect(0, 420, 1024, 576, rgb(0x9a9a90));
            img.rect(200, 160, 824, 430, rgb(0xd8b888));
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 6; ++c) img.rect(240 + c * 96, 200 + r * 110, 300 + c * 96, 270 + r * 110, rgb(0x6fa0c8));
            img.rect(470, 330, 554, 430, rgb(0x8e5c34));
            img.text(380, 120, "SCHOOL", 6, rgb(0x3a2a1a));
            break;
        case 2:  // company lab
            img.fill(rgb(0xb8b6b0));
            img.rect(0, 380, 1024, 576, rgb(0x6a6e72));
            for (int i = 0; i < 3; ++i) {
                img.rect(120 + i * 300, 320, 320 + i * 300, 340, rgb(0xb89a76));
                img.rect(180 + i * 300, 250, 260 + i * 300, 320, rgb(0x303438));
                img.rect(186 + i * 300, 256, 254 + i * 300, 310, rgb(0x4fa0e0));
            }
            img.disc(900, 120, 50, rgb(0xf6f0dc), 2);
            break;
        case 3:  // rocket launch
            img.rect(0, 460, 1024, 576, rgb(0x7d7a74));
            img.rect(470, 60, 554, 430, rgb(0xf0f0f0));
            img.rect(470, 180, 554, 200, rgb(0x181818));
            // The nose cone narrows by 42 pixels per side over 60 rows. Multiplying before
            // dividing matters in integer arithmetic, since 42 / 60 alone would be 0; at i = 59
            // the inset is 41, leaving a tip 2 pixels wide.
            for (int i = 0; i < 60; ++i) img.rect(470 + i * 42 / 60, 60 - i, 554 - i * 42 / 60, 61 - i, rgb(0xf0f0f0));
            img.rect(600, 100, 640, 460, rgb(0xb03020));
            img.disc(512, 470, 70, rgb(0xffa030), 20);
            img.disc(512, 450, 40, rgb(0xfff0b0), 10);
            break;
        case 4:  // moon base
            img.fill(rgb(0x05060e));
            // The second hashNoise argument is 1 for x and 2 for y, so a star's two coordinates do
            // not come from the same input.
            for (int i = 0; i < 200; ++i) img.disc(hashNoise(i, 1, 9) * 1024, hashNoise(i, 2, 9) * 360, 1.2f, rgb(0xffffff), 0.8f);
            img.disc(820, 120, 60, rgb(0x2f6fc0), 2);
            img.disc(800, 105, 25, rgb(0x3f8a2c), 8);
            img.rect(0, 380, 1024, 576, rgb(0x9a9a9a));
            img.disc(300, 400, 120, rgb(0xf0f0f0), 2);
            img.rect(160, 400, 440, 460, rgb(0xf0f0f0));
            img.disc(700, 480, 40, rgb(0x7a7a7a), 4);
            break;
        // Level 5 lands here, as does any value outside 0 to 4, so every argument yields a
        // finished picture.
        default:  // island with the moai
            img.rect(0, 330, 1024, 576, rgb(0x1d5f8a));
            img.disc(512, 560, 420, rgb(0xd8c38e), 6);
            img.disc(512, 600, 380, rgb(0x5f9a36), 6);
            img.rect(440, 240, 560, 470, rgb(0x6f6b66));
            img.rect(425, 200, 575, 250, rgb(0x6f6b66));
            img.rect(490, 300, 510, 380, rgb(0x4f4b46));
            img.disc(200, 300, 60, rgb(0x3f8a2c), 3);
            img.rect(195, 320, 205, 420, rgb(0x6b4423));
            break;
    }
    return img;
}

// --- Faces ----------------------------------------------------------------------------------

struct FaceLook {
    // The order of these fields matters, because build fills the look table by position.
    Rgba skin;
    Rgba iris;
    Rgba lips;
    Rgba brows;
};

// Drawn over the unmorphed layout, so the key points are the layout's own anchor means.
Image facePicture(const FaceLook& look) {
    Image img(256, 256, look.skin);
    img.noise(look.skin, shade(look.skin, 0.94f), 8, 3, 0.5f);
    const auto kp = FaceMask::keyPoints();
    // Key points are fractions of the texture, scaled here to the 256 pixel picture. Point 0 is
    // (0.33, 0.36) and lands at about (84.5, 92.2).
    auto at = [&](int k) { return glm::vec2(kp[k].x * 256, kp[k].y * 256); };
    for (int e : {0, 1}) {
        const glm::vec2 p = at(e);
        // White, iris and pupil share one centre and shrink from 11 to 6.5 to 3 pixels, so each
        // disc leaves a ring of the one beneath it.
        img.disc(p.x, p.y, 11, rgb(0xfafafa), 1.5f);
        img.disc(p.x, p.y, 6.5f, look.iris, 1.2f);
        img.disc(p.x, p.y, 3, rgb(0x101010), 1);
        img.line(p.x - 13, p.y - 17, p.x + 13, p.y - 19, 4, look.brows);
    }
    const glm::vec2 nose = at(2);
    img.line(nose.x, nose.y - 30, nose.x - 3, nose.y + 4, 2, shade(look.skin, 0.8f));
    img.disc(nose.x - 7, nose.y + 6, 3, shade(look.skin, 0.7f));
    img.disc(nose.x + 7, nose.y + 6, 3, shade(look.skin, 0.7f));
    const glm::vec2 mouth = at(3);
    // Three overlapping discs form the lips, and the darker line drawn afterwards parts them. It
    // has to come last or the discs would cover it.
    img.disc(mouth.x - 10, mouth.y, 6, look.lips, 2);
    img.disc(mouth.x + 10, mouth.y, 6, look.lips, 2);
    img.disc(mouth.x, mouth.y + 2, 7, look.lips, 2);
    img.line(mouth.x - 20, mouth.y, mouth.x + 20, mouth.y, 1.5f, shade(look.lips, 0.6f));
    for (int c : {4, 7}) {
        const glm::vec2 p = at(c);
        // The low fourth component makes this a tint over the skin instead of a solid patch.
        img.disc(p.x, p.y, 16, Rgba{230, 120, 120, 50}, 10);
    }
    for (int d : {5, 8}) {
        const glm::vec2 p = at(d);
        img.disc(p.x, p.y, 2, shade(look.skin, 0.85f));
    }
    const glm::vec2 chin = at(10);
    img.line(chin.x - 10, chin.y + 6, chin.x + 10, chin.y + 6, 2, shade(look.skin, 0.88f));
    return img;
}

Value point(double x, double y) { return Value::object("Point", {{"x", Value(x)}, {"y", Value(y)}}); }

// Each call starts from an empty buffer, so the result holds just this one value.
std::vector<std::uint8_t> amfBytes(const Value& v) {
    Bytes b;
    b.writeAmf(v);
    return b.vector();
}

// The points are stored as 0 to 1 fractions, not pixels, in the index order of keyPoints.
// Reordering the anchor groups there changes this data as well as the drawn faces.
std::vector<std::uint8_t> customSetting() {
    std::vector<Value> points;
    for (const glm::vec2& p : FaceMask::keyPoints()) points.push_back(point(p.x, p.y));
    return amfBytes(Value::object("CustomSetting", {{"bSupportHoldModel", Value(false)},
                                                     {"bSupportAlpha", Value(false)},
                                                     {"bSupportFaceModel", Value(true)},
                                                     {"holdPoint", point(0.0, 0.0)},
                                                     {"faceKeyPoint_v", Value::objectVector("Point", points)}}));
}

// --- Custom animation set -------------------------------------------------------------------

enum J { Base, Hip, Abdomen, Chest, LSh, LUA, LFA, LHand, RSh, RUA, RFA, RHand, Neck, Head, Nasion,
         // These names index HumanRig::Pose::euler, so their order must match the rig's joint
         // order; inserting one shifts all that follow. LThigh, for example, is 15.
         LThigh, LShin, LFoot, RThigh, RShin, RFoot };

// Left and right arms mirror each other by flipping the sign of y and z. The other joints and the
// hip keep the defaults of Pose, and dance and clap start from this pose and override what they
// move.
HumanRig::Pose standPose() {
    HumanRig::Pose p;
    p.euler[LUA] = {0, 4, 78};
    p.euler[RUA] = {0, -4, -78};
    p.euler[LFA] = {0, 8, 0};
    p.euler[RFA] = {0, -8, 0};
    return p;
}

// Blends in from and back out to the standing pose over the first and last 12 % of the clip.
HumanRig::Pose envelope(const HumanRig::Pose& act, float phase) {
    // The weight is 0 at both ends of the clip and 1 from phase 0.12 to 0.88; at phase 0.06 it is
    // 0.5. Both ends are therefore exactly the standing pose.
    const float e = std::clamp(std::min(phase, 1 - phase) / 0.12f, 0.0f, 1.0f);
    const HumanRig::Pose stand = standPose();
    HumanRig::Pose out;
    // Angles are mixed component by component, not as rotations, so an acted angle far from the
    // standing one sweeps through the values in between.
    for (int j = 0; j < HumanRig::kJointCount; ++j) out.euler[j] = glm::mix(stand.euler[j], act.euler[j], e);
    out.hip = glm::mix(stand.hip, act.hip, e);
    return out;
}

HumanRig::Pose dance(float phase) {
    HumanRig::Pose p = standPose();
    const float beats = 10;  // 5 s, two steps per second
    // Ten half waves make ten steps. A positive s lifts the left leg and a negative one the right:
    // phase 0.05 gives s = 1 and bends the left, phase 0.15 gives -1 and bends the right. The
    // absolute value peaks once per step.
    const float s = std::sin(phase * beats * glm::pi<float>());
    const float bounce = std::fabs(s);
    // Feet: bob from foot to foot.
    p.euler[LThigh] = {-20 * std::max(0.0f, s), 0, 0};
    p.euler[LShin] = {35 * std::max(0.0f, s), 0, 0};
    p.euler[RThigh] = {-20 * std::max(0.0f, -s), 0, 0};
    p.euler[RShin] = {35 * std::max(0.0f, -s), 0, 0};
    p.euler[Hip] = {0, 0, 4 * s};
    p.hip = {3 * s, 100, 0};
    if (phase < 0.55f) {
        // Wrists crossed in front as if holding reins.
        p.euler[LUA] = {0, 70, 40};
        p.euler[RUA] = {0, -70, -40};
        p.euler[LFA] = {0, 75, 0};
        p.euler[RFA] = {0, -75, 0};
        p.euler[LUA].z += 6 * bounce;
        p.euler[RUA].z -= 6 * bounce;
    } else {
        // Left hand keeps the reins, right arm circles overhead with a lasso.
        const float a = (phase - 0.55f) * 14 * glm::pi<float>();
        p.euler[LUA] = {0, 70, 40};
        p.euler[LFA] = {0, 75, 0};
        p.euler[RUA] = {25 * std::sin(a), 25 * std::cos(a), 80};
        p.euler[RFA] = {0, -30, 0};
    }
    p.euler[Head] = {-5 * bounce, 0, 0};
    return envelope(p, phase);
}

HumanRig::Pose clap(float phase) {
    HumanRig::Pose p = standPose();
    // c is 1 at phase 0 and falls to 0 at 1/12, 3/12 and so on up to 11/12, six times in all.
    const float c = 0.5f + 0.5f * std::cos(phase * 12 * glm::pi<float>());  // six claps
    p.euler[LUA] = {0, 70, 25};
    p.euler[RUA] = {0, -70, -25};
    // Only the forearms move with c: they swing from 60 at c = 1 to 90 at c = 0, with the right
    // arm mirrored.
    p.euler[LFA] = {0, 60 + 30 * (1 - c), 0};
    p.euler[RFA] = {0, -60 - 30 * (1 - c), 0};
    p.euler[Head] = {4, 0, 0};
    return envelope(p, phase);
}

// Builds one pose per key time, reading rotations and translations with the same index k. Both
// must hold an entry for every time, and each entry one value per rig joint.
Value clipNode(const ClipDef& clip) {
    std::vector<Value> frames;
    for (std::size_t k = 0; k < clip.timesMs.size(); ++k) {
        std::vector<Value> joints;
        for (int j = 0; j < HumanRig::kJointCount; ++j) {
            const glm::quat q = clip.rotations[k][j];
            const glm::vec3 t = clip.translations[k][j];
            joints.push_back(Value::object(
                "JointPose",
                {{"orientation", Value::object("Quaternion", {{"x", Value(static_cast<double>(q.x))},
                                                               {"y", Value(static_cast<double>(q.y))},
                                                               {"z", Value(static_cast<double>(q.z))},
                                                               {"w", Value(static_cast<double>(q.w))}})},
                 {"translation", Value::object("Vector3D", {{"x", Value(static_cast<double>(t.x))},
                                                             {"y", Value(static_cast<double>(t.y))},
                                                             {"z", Value(static_cast<double>(t.z))},
                                                             {"w", Value(0.0)}})}}));
        }
        frames.push_back(Value::object("SkeletonPose", {{"jointPoses", Value::objectVector("JointPose", joints)}}));
    }
    std::vector<std::uint32_t> durations;
    // Absolute times become the gaps between frames, so 0, 80, 160 gives 80, 80 and the closing 0.
    // Times must not decrease, since the difference is cast to unsigned. Writing k + 1 < size
    // instead of subtracting from size keeps an empty clip from wrapping around.
    for (std::size_t k = 0; k + 1 < clip.timesMs.size(); ++k)
        durations.push_back(static_cast<std::uint32_t>(clip.timesMs[k + 1] - clip.timesMs[k]));
    // The last frame has no successor, but still needs an entry so that durations and frames have
    // equal length.
    durations.push_back(0);
    return Value::object("SkeletonClipNode", {{"name", Value(clip.name)},
                                               {"looping", Value(false)},
                                               {"highQuality", Value(true)},
                                               {"fixedFrameRate", Value(false)},
                                               {"frames", Value::objectVector("SkeletonPose", frames)},
                                               {"durations", Value::uintVector(durations)}});
}

std::vector<std::uint8_t> customAnimations() {
    const ClipDef gangnam = HumanRig::sampleClip("GangnamStyle_SampleAction1", false, 4800, dance, true, 80);
    const ClipDef clapping = HumanRig::sampleClip("Clapping_SampleAction2", false, 2400, clap, true, 80);
    // Newest first: the dance is offered first.
    return amfBytes(Value::objectVector("SkeletonClipNode", {clipNode(gangnam), clipNode(clapping)}));
}

}  // namespace

// The position of a name selects its row in the look table of build, and the name itself becomes
// the prefix of two output files. Change both lists together: the loop there runs to the size of
// this one, so an extra name would read past the table.
const std::vector<std::string>& EmbeddedFiles::faceOwners() {
    static const std::vector<std::string> names = {"Ada",  "Amanda", "Andy", "Andy2", "Andy3", "Andy3_OP",
                                                   "Andy4", "John",  "Lucy", "Wang",  "Kate",  "Mike"};
    return names;
}

void EmbeddedFiles::build(OutputFiles& out) {
    // These are the object and typed vector names used by customSetting and customAnimations,
    // registered before either serialises anything. The registry is global, so the entries outlast
    // this call.
    auto& aliases = amf::AmfAliasRegistry::global();
    for (const char* a : {"CustomSetting", "Point", "Vector.<Point>", "Vector3D", "Quaternion", "JointPose", "Vector.<uint>",
                          "Vector.<JointPose>", "SkeletonPose", "Vector.<SkeletonPose>", "SkeletonClipNode",
                          "Vector.<SkeletonClipNode>"})
        aliases.registerClassAlias(a);

    // Template pictures are numbered from 1 and canvases from 0, both in the file names and in the
    // drawing functions.
    for (int k = 1; k <= 18; ++k) out.push_back({"t_samplepic" + std::to_string(k) + ".png", samplePicture(k).encodePng(true)});
    for (int i = 0; i < 6; ++i) out.push_back({"wanderkite_" + std::to_string(i) + "_c.jpg", canvas(i).encodeJpeg(88)});

    const FaceLook looks[12] = {
        {rgb(0xf1c7a5), rgb(0x3a78c0), rgb(0xd0606a), rgb(0xc8a050)},  // Ada
        {rgb(0xf3cdb0), rgb(0x3a8a50), rgb(0xc8505a), rgb(0x8a3a1c)},  // Amanda
        {rgb(0xf0c8a8), rgb(0x5a3a20), rgb(0xc87070), rgb(0x2a2420)},  // Andy
        {rgb(0xe9b994), rgb(0x5a3a20), rgb(0xb86a6a), rgb(0x2a2420)},  // Andy2
        {rgb(0xe6b690), rgb(0x5a3a20), rgb(0xb06868), rgb(0x2a2420)},  // Andy3
        {rgb(0xe6b690), rgb(0x5a3a20), rgb(0xb06868), rgb(0x2a2420)},  // Andy3_OP
        {rgb(0xdcae8c), rgb(0x5a4a3a), rgb(0xa86a6a), rgb(0xd0d0cc)},  // Andy4
        {rgb(0xe9bd98), rgb(0x3a5a8a), rgb(0xb06a6a), rgb(0x201c1a)},  // John
        {rgb(0xf4d0b4), rgb(0x3a2a1a), rgb(0xd05a66), rgb(0x2a2420)},  // Lucy
        {rgb(0xeec9a0), rgb(0x2a1a10), rgb(0xb86a6a), rgb(0x121212)},  // Wang
        {rgb(0xf2caa8), rgb(0x2a5a3a), rgb(0xd05a60), rgb(0x2a2420)},  // Kate
        {rgb(0xdcae8c), rgb(0x4a3a2a), rgb(0xa86060), rgb(0x262220)},  // Mike
    };
    // The setting depends on the mask layout alone and not on a look, so it is built once and the
    // same bytes go out for every owner.
    const std::vector<std::uint8_t> setting = customSetting();
    for (std::size_t i = 0; i < faceOwners().size(); ++i) {
        out.push_back({faceOwners()[i] + "_f.png", facePicture(looks[i]).encodePng(false)});
        out.push_back({faceOwners()[i] + "_s.dat", setting});
    }
    out.push_back({"humanplayer_customanim.dat", customAnimations()});
}

}  // namespace wk::assetgen
