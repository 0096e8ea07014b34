/*
 * Builds the character models and animation clips as GLB files from simple shapes, with no source
 * art. For each entry of the character table, buildModels gets the joint positions from HumanRig,
 * builds body and garments around them with shared limb helpers, and adds head items made in head
 * space; some characters get a second file with another costume. Sizes are fractions of the
 * character's hip value, so one recipe serves every height. The skeleton goes into a file first,
 * because clips and skinned meshes refer to its index.
 */
#include "Characters.h"

#include "FaceMask.h"
#include "GlbFile.h"
#include "HumanRig.h"
#include "MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>

namespace wk::assetgen {

namespace {

// The values index Rig::p and are written as joint numbers, so their order must match HumanRig's
// joints. A name inserted in the middle would shift all that follow.
enum J { Base, Hip, Abdomen, Chest, LSh, LUA, LFA, LHand, RSh, RUA, RFA, RHand, Neck, Head, Nasion,
         LThigh, LShin, LFoot, RThigh, RShin, RFoot };

// Chooses the recipe in buildPiece. The mesh name is given separately, so "body" and "body2" can
// both use Skin.
enum class Cover { Skin, TShirt, Shirt, ShortPants, Jeans, Skirt, Shoes, Suit, OnePiece, Robe };

struct Rig {
    // The hip value all thicknesses scale with: a thigh radius of 0.085 is 8.5 for hip 100 and
    // 5.95 for hip 70.
    float h;
    std::array<glm::vec3, HumanRig::kJointCount> p;  // bind positions
};

// A limb piece from joint a's position to b's: bound to `joint`, its end rings shared half with the
// neighbouring bones so that bends do not open the seams.
void limb(MeshBuilder& mb, const glm::vec3& p0, const glm::vec3& p1, float r0, float r1, int joint, int parent,
          int child, int segments = 8) {
    const glm::vec3 d = p1 - p0;
    const float len2 = glm::dot(d, d);
    // Captured by value, as the builder may still hold this function after limb has returned,
    // until another skin is set.
    mb.setSkin([=](const glm::vec3& v) {
        SkinWeights w;
        // Position along the axis, 0 at p0 and 1 at p1. A limb of no length counts as 0.5, which
        // avoids the division and keeps it wholly on its own bone.
        const float t = len2 > 0 ? glm::dot(v - p0, d) / len2 : 0.5f;
        w.joints = {joint, joint, 0, 0};
        w.weights = {1, 0, 0, 0};
        // A neighbour of -1 means none, and that end stays rigid.
        if (t < 0.02f && parent >= 0) w = {{joint, parent, 0, 0}, {0.5f, 0.5f, 0, 0}};
        if (t > 0.98f && child >= 0) w = {{joint, child, 0, 0}, {0.5f, 0.5f, 0, 0}};
        return w;
    });
    // Two halves give a ring at t = 0.5 that belongs to this bone alone. With one piece there
    // would be end rings only, each shared with a neighbour, and no part would follow the bone
    // fully.
    const glm::vec3 mid = (p0 + p1) * 0.5f;
    mb.frustum(p0, mid, r0, (r0 + r1) * 0.5f, segments, false);
    mb.frustum(mid, p1, (r0 + r1) * 0.5f, r1, segments, false);
}

void rigidEllipsoid(MeshBuilder& mb, int joint, const glm::vec3& c, const glm::vec3& r, int seg = 10, int rings = 8) {
    // Set before the shape, because the builder may still hold the skin function of an earlier
    // limb.
    mb.setJoint(joint);
    mb.ellipsoid(c, r, seg, rings);
}

// Body pieces share one construction; `grow` inflates a garment over the skin.
void torso(MeshBuilder& mb, const Rig& r, float grow, bool full) {
    const float h = r.h;
    // A scale on the radii only, so joints stay in place: at hip 100 a grow of 0.06 turns the
    // waist radius of 13.5 into 14.31.
    const float g = 1.0f + grow;
    rigidEllipsoid(mb, Hip, r.p[Hip] + glm::vec3(0, -0.02f * h, 0), glm::vec3(0.16f, 0.10f, 0.11f) * h * g);
    limb(mb, r.p[Hip] + glm::vec3(0, 0.02f * h, 0), r.p[Chest], 0.135f * h * g, 0.145f * h * g, Abdomen, Hip, Chest);
    // No child is given, so the top ring stays with the chest; the neck piece in head() starts at
    // this same point.
    limb(mb, r.p[Chest], r.p[Neck] - glm::vec3(0, 0.02f * h, 0), 0.15f * h * g, 0.16f * h * g, Chest, Abdomen, -1);
    // Shoulders: a flattened cap over the collar joints.
    rigidEllipsoid(mb, Chest, r.p[Neck] - glm::vec3(0, 0.03f * h, 0), glm::vec3(0.2f, 0.06f, 0.11f) * h * g);
    (void)full;
}

// The first half of reach covers the upper arm and the second half the forearm. The shoulder piece
// is built whatever the reach.
void arms(MeshBuilder& mb, const Rig& r, float grow, float reach /*0..1 of the arm covered*/) {
    const float h = r.h, g = 1.0f + grow;
    for (int side = 0; side < 2; ++side) {
        const int sh = side == 0 ? LSh : RSh, ua = side == 0 ? LUA : RUA, fa = side == 0 ? LFA : RFA,
                  hand = side == 0 ? LHand : RHand;
        limb(mb, r.p[sh], r.p[ua], 0.055f * h * g, 0.052f * h * g, sh, Chest, ua);
        if (reach <= 0.5f) {
            // A T-shirt's 0.25 becomes 0.5 here, so the sleeve ends halfway down the upper arm.
            const glm::vec3 end = glm::mix(r.p[ua], r.p[fa], reach * 2.0f);
            // The sleeve normally ends short of the next joint, so its last ring must not follow
            // the forearm.
            limb(mb, r.p[ua], end, 0.052f * h * g, 0.046f * h * g, ua, sh, -1);
        } else {
            limb(mb, r.p[ua], r.p[fa], 0.052f * h * g, 0.044f * h * g, ua, sh, fa);
            // A reach of 0.95 covers the whole upper arm and 0.9 of the forearm.
            const glm::vec3 end = glm::mix(r.p[fa], r.p[hand], std::min(1.0f, (reach - 0.5f) * 2.0f));
            // Only a full-length arm meets the hand, so only then is the last ring shared with it.
            limb(mb, r.p[fa], end, 0.044f * h * g, 0.036f * h * g, fa, ua, reach >= 1.0f ? hand : -1);
        }
    }
}

// Splits reach as arms() does, with thigh and shin: shorts at 0.3 end 0.6 of the way down the
// thigh, and jeans at 0.95 end 0.9 down the shin.
void legs(MeshBuilder& mb, const Rig& r, float grow, float reach /*0..1*/) {
    const float h = r.h, g = 1.0f + grow;
    for (int side = 0; side < 2; ++side) {
        const int th = side == 0 ? LThigh : RThigh, sh = side == 0 ? LShin : RShin, ft = side == 0 ? LFoot : RFoot;
        if (reach <= 0.5f) {
            limb(mb, r.p[th], glm::mix(r.p[th], r.p[sh], reach * 2.0f), 0.085f * h * g, 0.07f * h * g, th, Hip, -1);
        } else {
            limb(mb, r.p[th], r.p[sh], 0.085f * h * g, 0.06f * h * g, th, Hip, sh);
            limb(mb, r.p[sh], glm::mix(r.p[sh], r.p[ft], std::min(1.0f, (reach - 0.5f) * 2.0f)), 0.06f * h * g,
                 0.045f * h * g, sh, th, reach >= 1.0f ? ft : -1);
        }
    }
}

void feet(MeshBuilder& mb, const Rig& r, float grow) {
    // Here grow is a distance added on each side, not a scale as in the other helpers: shoes with
    // 0.012 at hip 100 stand out by 1.2.
    const float h = r.h, g = grow * h;
    for (int ft : {LFoot, RFoot}) {
        mb.setJoint(ft);
        const glm::vec3 a = r.p[ft];
        // The sole stays at height 0 whatever the grow, so shoes don't sink below the bare foot.
        // The box reaches further in +z, toward the toes.
        mb.box(glm::vec3(a.x - 0.045f * h - g, -0.0f, a.z - 0.05f * h - g),
               glm::vec3(a.x + 0.045f * h + g, 0.11f * h + g, a.z + 0.2f * h + g));
    }
}

void hands(MeshBuilder& mb, const Rig& r) {
    const float h = r.h;
    for (int side = 0; side < 2; ++side) {
        const int hand = side == 0 ? LHand : RHand;
        // The left side lies toward negative x, so the fingers point outward on both hands.
        const float dir = side == 0 ? -1.0f : 1.0f;
        mb.setJoint(hand);
        const glm::vec3 w = r.p[hand];
        const glm::vec3 tip = w + glm::vec3(dir * 0.13f * h, 0, 0);
        // On the left the tip has the smaller x; min and max keep the box corners in order for
        // either side.
        mb.box(glm::min(w, tip) - glm::vec3(0, 0.018f * h, 0.04f * h), glm::max(w, tip) + glm::vec3(0, 0.018f * h, 0.04f * h));
        // Thumb toward the front.
        mb.box(w + glm::vec3(std::min(0.0f, dir * 0.07f * h), -0.012f * h, 0.035f * h),
               w + glm::vec3(std::max(0.0f, dir * 0.07f * h), 0.012f * h, 0.07f * h));
    }
}

void head(MeshBuilder& mb, const Rig& r) {
    const float h = r.h;
    // Shares its lower ring with the chest and its upper ring with the head, so the neck bends at
    // both ends.
    limb(mb, r.p[Neck] - glm::vec3(0, 0.02f * h, 0), r.p[Head], 0.05f * h, 0.048f * h, Neck, Chest, Head);
    // Centre and radii come from FaceMask, which hair, hood and glasses use too; that keeps them
    // fitted to this head.
    rigidEllipsoid(mb, Head, r.p[Head] + FaceMask::headCentre(h), FaceMask::headRadii(h), 12, 10);
    // Ears.
    for (float s : {-1.0f, 1.0f})
        rigidEllipsoid(mb, Head, r.p[Head] + glm::vec3(s * 0.105f * h, 0.08f * h, 0), glm::vec3(0.015f, 0.03f, 0.02f) * h, 6, 4);
}

// Makes one mesh in the bind pose. Garments reuse the body's helpers with a larger grow, so they
// lie over the skin and bend with the same joints.
Geometry buildPiece(const std::string& name, Cover cover, const Rig& r, float uvScale) {
    MeshBuilder mb;
    const float h = r.h;
    switch (cover) {
        case Cover::Skin:
            torso(mb, r, 0, true);
            arms(mb, r, 0, 1.0f);
            legs(mb, r, 0, 1.0f);
            hands(mb, r);
            feet(mb, r, 0);
            head(mb, r);
            break;
        case Cover::TShirt:
            torso(mb, r, 0.06f, true);
            arms(mb, r, 0.12f, 0.25f);
            break;
        case Cover::Shirt:
            torso(mb, r, 0.06f, true);
            arms(mb, r, 0.1f, 0.9f);
            break;
        case Cover::ShortPants:
            // Slightly larger than the hip ellipsoid of the bare torso, 0.17 against 0.16 wide, so
            // skin does not show through at the waist.
            rigidEllipsoid(mb, Hip, r.p[Hip] + glm::vec3(0, -0.02f * h, 0), glm::vec3(0.17f, 0.115f, 0.12f) * h);
            legs(mb, r, 0.12f, 0.3f);
            break;
        case Cover::Jeans:
            rigidEllipsoid(mb, Hip, r.p[Hip] + glm::vec3(0, -0.02f * h, 0), glm::vec3(0.17f, 0.115f, 0.12f) * h);
            legs(mb, r, 0.1f, 0.95f);
            break;
        case Cover::Skirt: {
            // The whole skirt follows the hip and not the thighs, so it keeps its cone shape while
            // the legs move.
            mb.setJoint(Hip);
            const glm::vec3 top = r.p[Hip] + glm::vec3(0, 0.04f * h, 0);
            mb.frustum(r.p[Hip] - glm::vec3(0, 0.42f * h, 0), top, 0.24f * h, 0.15f * h, 12, false);
            break;
        }
        case Cover::Shoes:
            feet(mb, r, 0.012f);
            break;
        case Cover::Suit:
            torso(mb, r, 0.08f, true);
            arms(mb, r, 0.12f, 0.95f);
            rigidEllipsoid(mb, Hip, r.p[Hip] + glm::vec3(0, -0.02f * h, 0), glm::vec3(0.17f, 0.115f, 0.12f) * h);
            legs(mb, r, 0.1f, 0.97f);
            break;
        case Cover::OnePiece:
            torso(mb, r, 0.09f, true);
            arms(mb, r, 0.14f, 0.97f);
            rigidEllipsoid(mb, Hip, r.p[Hip] + glm::vec3(0, -0.02f * h, 0), glm::vec3(0.18f, 0.12f, 0.125f) * h);
            legs(mb, r, 0.14f, 1.0f);
            // Legs of full reach and feet are part of this piece, so the characters wearing it can
            // do without a shoes piece.
            feet(mb, r, 0.02f);
            break;
        case Cover::Robe: {
            torso(mb, r, 0.12f, true);
            arms(mb, r, 0.3f, 0.85f);
            // Replaces the skin the arms left behind. It binds by height: the cone's lower ring
            // follows the hip and its upper ring, at the chest, follows the abdomen. The reference
            // to the rig is fine because the mesh is built before this function returns.
            mb.setSkin([&r](const glm::vec3& v) {
                SkinWeights w;
                w.joints = {v.y > r.p[Hip].y ? Abdomen : Hip, 0, 0, 0};
                return w;
            });
            mb.frustum(r.p[Hip] - glm::vec3(0, 0.82f * h, 0), r.p[Chest], 0.3f * h, 0.18f * h, 14, false);
            break;
        }
    }
    Geometry g = mb.build(name);
    if (uvScale != 1.0f)
        for (glm::vec2& uv : g.uv0) uv *= uvScale;
    return g;
}

// Head items are rigid in the head joint's space.
Geometry buildHair(const std::string& name, const std::string& style, float h) {
    MeshBuilder mb;
    const glm::vec3 c = FaceMask::headCentre(h), r = FaceMask::headRadii(h);
    if (style == "afro") {
        // The round angle runs from 130 to 410, which is 50 past a full turn, and so leaves 50 to
        // 130 open for the face. The second patch closes that gap from 35 degrees upward only.
        mb.ellipsoidPatch(c + glm::vec3(0, 0.05f * h, -0.02f * h), r * 1.55f, 16, 10, -15, 90, 130, 410);
        mb.ellipsoidPatch(c + glm::vec3(0, 0.05f * h, -0.02f * h), r * 1.55f, 6, 6, 35, 90, 50, 130);
    } else {
        const float grow = style == "long" ? 1.1f : 1.07f;
        // Crown over the forehead line, then the back and sides down to the ears (or the shoulders).
        mb.ellipsoidPatch(c + glm::vec3(0, 0.005f * h, -0.004f * h), r * grow, 16, 6, 42, 90, 0, 360);
        // Starts at 42 degrees, where the crown ends, and goes down to -25, or -60 for long hair.
        // From 150 to 390 it leaves 30 to 150 open for the face.
        mb.ellipsoidPatch(c + glm::vec3(0, 0.005f * h, -0.004f * h), r * grow, 14, 6, style == "long" ? -60.0f : -25.0f,
                          42, 150, 390);
        // A slab behind the head carries long hair down to 0.2 of the hip value below the joint.
        if (style == "long") mb.box(glm::vec3(-0.11f, -0.2f, -0.13f) * h, glm::vec3(0.11f, 0.05f, -0.06f) * h);
        if (style == "male02" || style == "asia") {
            // Fringe.
            mb.ellipsoidPatch(c + glm::vec3(0, 0.01f * h, 0), r * 1.09f, 8, 3, 30, 50, 50, 130);
        }
    }
    return mb.build(name);
}

Geometry buildHood(const std::string& name, float h) {
    MeshBuilder mb;
    const glm::vec3 c = FaceMask::headCentre(h), r = FaceMask::headRadii(h);
    // At 1.15 it lies outside the short and long hair styles, which use 1.07 to 1.1; the afro's
    // 1.55 would stick out through it.
    mb.ellipsoidPatch(c, r * 1.15f, 16, 5, 30, 90, 0, 360);
    mb.box(glm::vec3(-0.17f, 0.2f, -0.17f) * h, glm::vec3(0.17f, 0.22f, 0.17f) * h);  // the mortarboard
    // A thin cord from the corner of the board downward.
    mb.frustum(glm::vec3(0.16f, 0.06f, 0.16f) * h, glm::vec3(0.16f, 0.21f, 0.16f) * h, 0.004f * h, 0.004f * h, 4);
    return mb.build(name);
}

Geometry buildGlasses(const std::string& name, float h) {
    MeshBuilder mb;
    const auto kp = FaceMask::keyPoints();
    const float F = 0.27f * h, yMax = 0.19f * h;
    // Just in front of the head, so the rims don't cut into the face.
    const float z = FaceMask::headCentre(h).z + FaceMask::headRadii(h).z + 0.03f * h;
    for (int e = 0; e < 2; ++e) {
        // Key points are fractions of the face square with y counted downward. At hip 100 the
        // square is 27 wide with its top at 19, so a point (0.3, 0.4) lands at x = -5.4, y = 8.2.
        const glm::vec3 eye((kp[e].x - 0.5f) * F, yMax - kp[e].y * F, z);
        mb.torus(eye, {0, 0, 1}, 0.028f * h, 0.004f * h, 12, 4);
        const float side = eye.x < 0 ? -1.0f : 1.0f;
        // The side arm, running back from the rim's plane past the middle of the head.
        mb.box(glm::vec3(side * 0.1f * h - 0.003f * h, eye.y - 0.003f * h, -0.06f * h),
               glm::vec3(side * 0.1f * h + 0.003f * h, eye.y + 0.003f * h, z));
        // Joins the outer edge of the rim to the side arm. Which end has the smaller x depends on
        // the side, hence min and max.
        mb.box(glm::vec3(std::min(eye.x + side * 0.028f * h, side * 0.1f * h), eye.y - 0.003f * h, z - 0.003f * h),
               glm::vec3(std::max(eye.x + side * 0.028f * h, side * 0.1f * h), eye.y + 0.003f * h, z + 0.003f * h));
    }
    mb.box(glm::vec3(-0.02f * h, 0.092f * h, z - 0.003f * h), glm::vec3(0.02f * h, 0.098f * h, z + 0.003f * h));
    return mb.build(name);
}

Geometry buildJointMarkers(const std::string& name, const Rig& r) {
    MeshBuilder mb;
    const float s = 0.03f * r.h;
    // One marker for each joint, bound to it alone, so the markers move with the animated
    // skeleton.
    for (int j = 0; j < HumanRig::kJointCount; ++j) {
        mb.setJoint(j);
        const glm::vec3 c = r.p[j];
        const glm::vec3 axes[6] = {{s, 0, 0}, {-s, 0, 0}, {0, s, 0}, {0, -s, 0}, {0, 0, s}, {0, 0, -s}};
        // Octahedron: eight faces around the joint.
        for (int xi : {0, 1})
            for (int yi : {2, 3})
                for (int zi : {4, 5}) {
                    const glm::vec3 a = c + axes[xi], b = c + axes[yi], d = c + axes[zi];
                    const glm::vec3 n = glm::normalize(axes[xi] + axes[yi] + axes[zi]);
                    // Each face has its own three vertices, because sharing corners would not
                    // allow one flat normal for each face.
                    const auto i0 = mb.vertex(a, n, {0, 0}), i1 = mb.vertex(b, n, {0, 0}), i2 = mb.vertex(d, n, {0, 0});
                    mb.triangle(i0, i1, i2);
                }
    }
    Geometry g = mb.build(name);
    // The vertex call takes a texture coordinate, but the markers are meant to go out without any.
    g.uv0.clear();
    return g;
}

struct Piece {
    // Becomes the middle of the mesh name: "tshirt" for ada gives "ada_tshirt_geom".
    std::string piece;
    Cover cover;
    float uvScale = 1.0f;
};

struct CharacterDef {
    std::string base;
    float hip;
    std::vector<Piece> pieces;
    // The style handed to buildHair.
    std::string hair;
    bool glasses = false;
    bool hood = false;  // a hood in the base file (Ken)
    // Adds a second file with another costume; None writes the base file only.
    enum Variant { None, RobeVariant, OnePieceVariant, JuliaSuit } variant = None;
};

// The base name goes into file and mesh names and must be unique, as AssetGenerator throws when a
// file name comes twice.
std::vector<CharacterDef> characters() {
    const Piece body{"body", Cover::Skin};
    using C = Cover;
    return {
        {"ada", 90, {body, {"tshirt", C::TShirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "long", false, false, CharacterDef::RobeVariant},
        {"amanda", 90, {body, {"tshirt", C::TShirt}, {"skirt", C::Skirt}, {"shoes", C::Shoes}}, "long", false, false, CharacterDef::RobeVariant},
        {"andy", 70, {body, {"tshirt", C::TShirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "male02"},
        {"andy2", 90, {body, {"tshirt", C::TShirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "male02", false, false, CharacterDef::RobeVariant},
        {"andy3", 100, {body, {"shirt", C::Shirt}, {"jeans", C::Jeans}, {"shoes", C::Shoes}}, "male02", false, false, CharacterDef::OnePieceVariant},
        {"andy4", 95, {body, {"onepiecesuit", C::OnePiece}}, "male02"},
        {"jack", 100, {body, {"suit", C::Suit}, {"shoes", C::Shoes}}, "male01", true},
        {"john", 90, {body, {"shirt", C::Shirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "male01", false, false, CharacterDef::RobeVariant},
        {"julia", 100, {body, {"shirt", C::Shirt}, {"skirt", C::Skirt}, {"shoes", C::Shoes}}, "long", false, false, CharacterDef::JuliaSuit},
        {"kate", 90, {body, {"tshirt", C::TShirt}, {"skirt", C::Skirt}, {"shoes", C::Shoes}}, "long"},
        {"ken", 100, {body, {"robe", C::Robe}, {"shoes", C::Shoes}}, "male01", false, true},
        // Lily's x8 pieces sit on a non-repeating material: author them in 0..1/8 so the factor maps them to 0..1.
        {"lily", 100, {body, {"tshirt", C::TShirt, 0.125f}, {"skirt", C::Skirt, 0.125f}, {"shoes", C::Shoes, 0.125f}}, "afro"},
        {"lucy", 90, {body, {"tshirt", C::TShirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "long", false, false, CharacterDef::RobeVariant},
        {"mary", 100, {body, {"shirt", C::Shirt}, {"skirt", C::Skirt}, {"shoes", C::Shoes}}, "long"},
        {"mike", 100, {body, {"suit", C::Suit}, {"shoes", C::Shoes}}, "male02"},
        {"smith", 100, {body, {"shirt", C::Shirt}, {"jeans", C::Jeans}, {"shoes", C::Shoes}}, "male01"},
        {"wang", 90, {body, {"tshirt", C::TShirt}, {"shortpants", C::ShortPants}, {"shoes", C::Shoes}}, "asia", false, false, CharacterDef::RobeVariant},
    };
}

}  // namespace

void Characters::buildModels(OutputFiles& out) {
    for (const CharacterDef& c : characters()) {
        // The base file and the variant use this same rig, so their pieces fit the same joints.
        const Rig rig{c.hip, HumanRig::bindPositions(c.hip)};
        const std::string& n = c.base;
        GlbFile file;
        const int skel = file.addSkeleton(HumanRig::skeleton("skel_" + n, c.hip));
        file.addClip(HumanRig::poseClip("anim_" + n + "_pose", c.hip), skel);
        file.addGeometry(buildJointMarkers(n + "_joints_geom", rig), skel);
        // The face, like the hood, glasses and hair below, is given no skeleton: it is modelled
        // around the head joint, not in body space.
        file.addGeometry(FaceMask::build(n + "_face_geom", c.hip));
        for (const Piece& p : c.pieces) file.addGeometry(buildPiece(n + "_" + p.piece + "_geom", p.cover, rig, p.uvScale), skel);
        if (c.hood) file.addGeometry(buildHood(n + "_hood_geom", c.hip));
        if (c.glasses) file.addGeometry(buildGlasses(n + "_glasses_geom", c.hip));
        file.addGeometry(buildHair(n + "_hair_geom", c.hair, c.hip));
        out.push_back({"g_" + n + ".glb", file.toBytes()});

        if (c.variant == CharacterDef::None) continue;
        // Variant pieces are skinned to the base's skeleton, which the base file provides; the
        // variant file repeats the joints (as nodes, without a skin) so it stays self-describing.
        GlbFile variant;
        const int vs = variant.addSkeleton(HumanRig::skeleton("skel_" + n, c.hip), false);
        (void)vs;
        // The mesh keeps its joint weights from buildPiece; -1 says that this file has no skin to
        // tie them to.
        auto addSkinned = [&](const Geometry& g) { variant.addGeometry(g, -1); };
        switch (c.variant) {
            case CharacterDef::RobeVariant:
                addSkinned(buildPiece(n + "_robe_geom", Cover::Robe, rig, 1.0f));
                variant.addGeometry(buildHood(n + "_hood_geom", c.hip));
                out.push_back({"g_" + n + "_robe.glb", variant.toBytes()});
                break;
            case CharacterDef::OnePieceVariant:
                addSkinned(buildPiece(n + "_onepiecesuit_geom", Cover::OnePiece, rig, 1.0f));
                out.push_back({"g_" + n + "_onepiecesuit.glb", variant.toBytes()});
                break;
            case CharacterDef::JuliaSuit:
                // A second full body goes along with the suit, under its own name so that it does
                // not clash with the base file's body.
                addSkinned(buildPiece(n + "_body2_geom", Cover::Skin, rig, 1.0f));
                addSkinned(buildPiece(n + "_onepiecesuit_geom", Cover::OnePiece, rig, 1.0f));
                out.push_back({"g_" + n + "_onepiecesuit.glb", variant.toBytes()});
                break;
            // Already left by the continue above; listed so that the switch names every value.
            case CharacterDef::None:
                break;
        }
    }
}

// Writes one file for each standard clip, named after the clip, so characters can share them.
void Characters::buildClips(OutputFiles& out) {
    for (const ClipDef& clip : HumanRig::standardClips()) {
        GlbFile file;
        // One skeleton size serves all clips, whatever the hip value of the character. Its joints
        // are written without a skin, as no mesh goes with them.
        SkeletonDef joints = HumanRig::skeleton("", 100.0f);
        const int skel = file.addSkeleton(joints, false);
        file.addClip(clip, skel);
        out.push_back({clip.name + ".glb", file.toBytes()});
    }
}

}  // namespace wk::assetgen
