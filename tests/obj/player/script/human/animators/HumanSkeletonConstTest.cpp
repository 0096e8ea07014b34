/*
 * Checks the table of bone names, ids and joint limits, and the conversion between quaternions and
 * Euler triples that the limit test rests on. One rotation has two such triples, so
 * isRotationInside can accept a joint by the second when the first lies outside the limits. Limits
 * and triples are in radians; the tests state their angles in degrees and convert.
 */
#include "obj/player/script/human/animators/HumanSkeletonConst.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {

const HumanSkeletonConst& K = HumanSkeletonConst::Instance();

glm::dquat about(double deg, glm::dvec3 axis) { return glm::angleAxis(glm::radians(deg), axis); }

TEST(HumanSkeletonConst, NamesAndIdsComeFromOneTable) {
    // containBoneID looks for a bone name within the text, getBoneID wants the whole text to be
    // one. With both Head (13) and Nasion (14) in the text, 13 is the answer. Case counts, so
    // "lhand" finds nothing.
    const struct {
        const char* text;
        int contain;
        int exact;
    } cases[] = {{"Head", 13, 13},          {"the Head and the Nasion", 13, -1}, {"LHand", 7, 7},
                 {"[rotate joint]lhand", -1, -1}, {"RFoot Base", 0, -1},          {"Nasion", 14, 14},
                 {"LForeArm", 6, 6},        {"", -1, -1},                        {"RLowerLeg", 19, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(K.containBoneID(c.text), c.contain) << c.text;
        EXPECT_EQ(K.getBoneID(c.text), c.exact) << c.text;
    }
    for (int id = 0; id < HumanSkeletonConst::JOINT_COUNT; ++id) EXPECT_EQ(K.getBoneID(K.getBoneName(id)), id);
    EXPECT_STREQ(K.getBoneName(14), "Nasion");
    EXPECT_EQ(K.getBoneName(21), nullptr);
    EXPECT_EQ(K.getBoneName(-1), nullptr);
    EXPECT_EQ(HumanSkeletonConst::SKELETONID_RHAND, 11);
    EXPECT_EQ(HumanSkeletonConst::getParentID(HumanSkeletonConst::SKELETONID_RCOLLAR), 3);
    EXPECT_EQ(K.humanFrame().jointPoses.size(), 21u);
    EXPECT_DOUBLE_EQ(K.MIN[6].y, 0.0);
    EXPECT_DOUBLE_EQ(K.MAX[6].y, 146 * 0.017453292519943295);
    // Left and right mirror each other.
    for (const auto& [l, r] : {std::pair{4, 8}, {5, 9}, {6, 10}, {7, 11}, {15, 18}, {16, 19}, {17, 20}}) {
        EXPECT_EQ(K.MIN[l].x, K.MIN[r].x);
        // Mirroring flips the sign of y and z and so swaps their bounds: 0 to 146 degrees on the
        // left is -146 to 0 on the right.
        EXPECT_EQ(K.MIN[l].y, -K.MAX[r].y);
        EXPECT_EQ(K.MAX[l].z, -K.MIN[r].z);
    }
}

TEST(HumanSkeletonConst, JointLimitTest) {
    const glm::dquat identity(1, 0, 0, 0);
    for (int id = 0; id < HumanSkeletonConst::JOINT_COUNT; ++id) {
        // Joint 6 has its lower y bound at exactly 0, and a turn of 0 already counts as outside.
        const bool expected = id != 0 && id != 6 && id != 10;
        EXPECT_EQ(K.isRotationInside(id, identity), expected) << K.getBoneName(id);
    }
    glm::dvec3 e(-7);
    EXPECT_TRUE(K.isRotationInside(6, about(120, {0, 1, 0}), &e));
    EXPECT_NEAR(e.x, 0, 1e-9);
    EXPECT_NEAR(glm::degrees(e.y), 120, 1e-9);
    EXPECT_NEAR(e.z, 0, 1e-9);
    EXPECT_TRUE(K.isRotationInside(10, about(-120, {0, 1, 0}), &e));
    EXPECT_NEAR(glm::degrees(e.y), -120, 1e-9);
    // The first triple for this turn is (±180, 60, ±180), not the (0, 120, 0) that
    // isRotationInside accepted and handed out above.
    const glm::dvec3 first = HumanSkeletonConst::toEuler(about(120, {0, 1, 0}));
    EXPECT_NEAR(std::abs(glm::degrees(first.x)), 180, 1e-9);
    EXPECT_NEAR(glm::degrees(first.y), 60, 1e-9);

    e = glm::dvec3(-7);
    EXPECT_FALSE(K.isRotationInside(1, about(180, {1, 0, 0}), &e));
    EXPECT_EQ(e, glm::dvec3(-7));  // nothing handed out
    EXPECT_FALSE(K.isRotationInside(0, about(0.01, {0, 0, 1})));
    EXPECT_TRUE(K.isRotationInside(1, about(179, {1, 0, 0})));
}

TEST(HumanSkeletonConst, EulerTriplesRebuildTheirOrientation) {
    for (double ey : {90.0, -90.0, 45.0, 0.0}) {
        for (double ex : {-170.0, -30.0, 0.0, 60.0, 179.0}) {
            for (double ez : {-120.0, 0.0, 25.0}) {
                const glm::dquat q = HumanSkeletonConst::fromEuler(glm::radians(glm::dvec3(ex, ey, ez)));
                const glm::dvec3 e = HumanSkeletonConst::toEuler(q);
                const glm::dquat back = HumanSkeletonConst::fromEuler(e);
                EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0, 1e-9) << ex << " " << ey << " " << ez;
                // Compared as rotations and by the absolute dot product, since q and -q are the
                // same turn and different triples may describe it.
                EXPECT_NEAR(std::abs(glm::dot(q, HumanSkeletonConst::fromEuler(HumanSkeletonConst::alternativeEuler(e)))), 1.0,
                            1e-9);
                if (std::abs(ey) == 90.0) {
                    // At ±90 degrees x and z turn about the same axis, so toEuler puts the whole
                    // turn into x and leaves z at 0.
                    EXPECT_EQ(e.z, 0.0);
                    EXPECT_NEAR(glm::degrees(e.y), ey, 1e-9);
                }
            }
        }
    }
}

}  // namespace
