// The rider skeleton file: the shipped one has every bone the rider code
// looks up, parents before children, and a riding pose that puts hands on
// the grips and feet on the pedals; broken files are refused with a line
// that names the place.
#include <gtest/gtest.h>

#include <string>

#include "content/rider/RiderSkeleton.h"

namespace {

using parkline::ParseRiderSkeleton;
using parkline::RiderSkeleton;

TEST(RiderSkeletonTest, TheShippedSkeletonHasEveryBoneInDepthFirstOrder) {
    const RiderSkeleton* s = parkline::DefaultRiderSkeleton();
    ASSERT_NE(s, nullptr);
    for (const std::string& p : parkline::kRequiredBonePaths)
        EXPECT_GE(s->Find(p), 0) << p;
    for (size_t i = 0; i < s->bones.size(); ++i) {
        const auto& b = s->bones[i];
        if (i == 0) {
            EXPECT_EQ(b.parent, -1);
            continue;
        }
        ASSERT_GE(b.parent, 0) << b.path;
        EXPECT_LT(b.parent, static_cast<int>(i)) << b.path;
        EXPECT_EQ(s->bones[static_cast<size_t>(b.parent)].path + "/" + b.name, b.path);
    }
    // Depth first: a bone's subtree is one unbroken run of the list.
    for (size_t i = 0; i < s->bones.size(); ++i) {
        std::vector<std::string> under = s->PathsUnder(s->bones[i].path);
        for (size_t k = 0; k < under.size(); ++k)
            EXPECT_EQ(under[k], s->bones[i + k].path);
    }
}

TEST(RiderSkeletonTest, TheRestPoseStandsOnThePedalsWithHandsOnTheGrips) {
    const RiderSkeleton* s = parkline::DefaultRiderSkeleton();
    ASSERT_NE(s, nullptr);
    const std::string arm = parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-shoulder_");
    for (const char* side : {"L", "R"}) {
        SCOPED_TRACE(side);
        int hand =
            s->Find(arm + side + "/ORG-upper_arm_" + side + "/ORG-forearm_" + side + "/ORG-hand_" + side);
        ASSERT_GE(hand, 0);
        pl::Vector3 gripCentre =
            s->RestPointOf(hand, {0, s->bones[static_cast<size_t>(hand)].length * 0.87f, 0});
        EXPECT_LT(pl::Vector3::Distance(gripCentre, s->Point(std::string("grip") + side)), 0.02f);
        int pedal = s->Find(std::string("rig/Bike/Cranks/Pedal") + side);
        int foot = s->Find(std::string(parkline::BodyBone("ORG-hips/ORG-thigh_")) + side + "/ORG-shin_" +
                           side + "/ORG-foot_" + side);
        ASSERT_GE(pedal, 0);
        ASSERT_GE(foot, 0);
        // The ankle is above and behind the pedal it stands on.
        pl::Vector3 ankle = s->RestPosition(foot), p = s->RestPosition(pedal);
        EXPECT_NEAR(ankle.x, p.x, 0.01f);
        EXPECT_GT(ankle.y - p.y, 0.05f);
        EXPECT_LT(ankle.y - p.y, 0.12f);
        EXPECT_LT(ankle.z, p.z);
    }
    // A 20" bike: wheels 0.5 across on the ground, about 0.95 apart.
    const pl::Vector3 rear = s->Point("rearAxle"), front = s->Point("frontAxle");
    EXPECT_NEAR(rear.y, 0.255f, 0.01f);
    EXPECT_NEAR(front.z - rear.z, 0.95f, 0.03f);
    // A rider of about 1.75: the head's top over the feet, standing.
    int head = s->Find(parkline::BodyBone("ORG-hips/ORG-spine/ORG-chest/ORG-neck/ORG-head"));
    EXPECT_GT(s->RestPointOf(head, {0, s->bones[static_cast<size_t>(head)].length, 0}).y, 1.7f);
}

TEST(RiderSkeletonTest, BrokenFilesAreRefusedWithTheirPlace) {
    const std::string rig = R"({ "name": "rig", "pos": [0, 0, 0], "rot": [0, 0, 0, 1], "length": 0 })";
    struct Case {
        std::string text;
        std::string error;  // a part of the error line
    };
    const std::vector<Case> cases = {
        {"not json", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({ "bones": [] })", "bones: 0 entries"},
        {R"({ "bone": [] })", "unknown key \"bone\""},
        {R"({ "bones": [ )" + rig +
             R"(, { "name": "b", "parent": "a", "pos": [0,0,0], "rot": [0,0,0,1], "length": 0 } ] })",
         "bones[1]: the parent of \"b\" is not listed before it"},
        {R"({ "bones": [ )" + rig + R"(, { "name": "b", "pos": [0,0,0], "rot": [0,0,0,1], "length": 0 } ] })",
         "bones[1]: \"b\" has no parent"},
        {R"({ "bones": [ )" + rig + ", " + rig + " ] }", "bones[1]: bone \"rig\" listed twice"},
        {R"({ "bones": [ { "name": "rig", "pos": [0, 1e30, 0], "rot": [0,0,0,1], "length": 0 } ] })",
         "bones[0]: pos"},
        {R"({ "bones": [ { "name": "rig", "pos": [0, 0, 0], "rot": [0,0,0,0], "length": 0 } ] })",
         "bones[0]: rot"},
        {R"({ "bones": [ { "name": "rig", "pos": [0, 0, 0], "rot": [0,0,0,1], "length": -1 } ] })",
         "bones[0]: length"},
        {R"({ "bones": [ { "name": "rig", "pos": [0, 0, 0], "rot": [0,0,0,1] } ] })",
         "bones[0]: missing \"length\""},
        {R"({ "bones": [ { "name": "rig/x", "pos": [0, 0, 0], "rot": [0,0,0,1], "length": 0 } ] })",
         "is not a bone name"},
        {R"({ "bones": [ )" + rig + R"( ], "points": { "a": [1, 2] } })", "points.a"},
        {R"({ "bones": [ )" + rig + " ] }", "missing the bone \"rig/root\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = ParseRiderSkeleton(c.text, "test");
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.rfind("test: ", 0), 0u) << r.error;
    }
}

}  // namespace
