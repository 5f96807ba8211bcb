/*
 * Feeds small scenarios to the host and compares the JSON rows it prints with values worked out by
 * hand. Each test builds its scenario, asserts a status of 0 with the error text as the failure
 * message, then picks rows by kind and checks them by position. Counts are therefore asserted
 * before rows are indexed. Many numbers are compared exactly, so the expected values repeat the
 * engine's float and double steps and not only its formula. Every test starts its own run, so none
 * depends on another.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GameHostTests;

namespace
{
// A leaning component gives one row a frame while it exists, so with a single actor the row index
// is also the frame number.
std::vector<FJson> ActorRows(const FHostRun& Run)
{
    return Run.RowsWith("actor");
}
} // namespace

TEST(HostRun, SmoothedIntensityHalvesTheDistanceEachStep)
{
    // Speed 32 at a delta of 1/64: each step moves half the remaining distance; the timer ends
    // once the value is within 0.1 of the target.
    const FHostRun Run = RunScenarioText(R"({
        "frames": 9, "delta_seconds": 0.015625,
        "actors": [{"name": "hero", "leaning": {}}],
        "calls": [{"frame": 2, "function": "SetNewLeanIntensity",
                   "args": {"SmoothInterpolation": {"SmoothInterpolation": true, "InterpolationSpeed": 32},
                            "NewLeanIntensity": 5}}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> Rows = ActorRows(Run);
    // Also guards the loop below, which indexes the nine entries of Expected by row.
    ASSERT_EQ(Rows.size(), 9u);
    // The scenario sets no intensity, so frames 0 and 1 show the starting 3. The call acts within
    // frame 2: 3 + (5 - 3) * 0.5 = 4. At 4.875 the distance is 0.125, still over 0.1, so one more
    // step follows; at 4.9375 only 0.0625 is left and the value stays there, short of 5.
    const double Expected[] = {3.0, 3.0, 4.0, 4.5, 4.75, 4.875, 4.9375, 4.9375, 4.9375};
    for (size_t Frame = 0; Frame < Rows.size(); ++Frame)
    {
        EXPECT_EQ(Rows[Frame]["lean_intensity"].get<double>(), Expected[Frame]) << "frame " << Frame;
    }
    const std::vector<FJson> Calls = Run.RowsWith("call");
    ASSERT_EQ(Calls.size(), 1u);
    // Comparing the dumped text checks the order of the keys too, which FJson keeps as inserted.
    // The call names no target, yet its row must name the one actor.
    EXPECT_EQ(Calls[0].dump(), R"({"frame":2,"call":"SetNewLeanIntensity","target":"hero","return":null})");
}

TEST(HostRun, SwitchOffEasesTheMeshBackOnATimer)
{
    // The key puts the mesh at a pitch of 10 in the frame the component is switched off; each
    // frame's step multiplies the pitch by 1 - dt * 5.24 and writes yaw and roll back unrounded.
    const FHostRun Run = RunScenarioText(R"({
        "frames": 70,
        "actors": [{"name": "hero", "leaning": {}}],
        "keys": [{"frame": 2, "mesh_relative_rotation": [10, 0.1, 0]}],
        "calls": [{"frame": 2, "function": "ToggleActivation", "args": {"NewComponentActivation": "Inactive"}}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> Rows = ActorRows(Run);
    ASSERT_EQ(Rows.size(), 70u);
    // Both factors are floats widened to double before the product, about 0.08733. Writing 1.0 /
    // 60 or 5.24 would change the last bits and break the exact comparisons below.
    const double Factor = double(1.f / 60.f) * double(5.2399997711181640625f);
    double Pitch = 10.0;
    int Steps = 0;
    bool bEasing = true;
    // The frame of the switch-off already shows the first step: 10 becomes about 9.127.
    for (size_t Frame = 2; Frame < Rows.size(); ++Frame)
    {
        if (bEasing)
        {
            const double Start = Pitch;
            Pitch = Pitch - Pitch * Factor;
            ++Steps;
            bEasing = std::abs(Start) > 0.1; // the step that starts within 0.1 ends the timer
        }
        EXPECT_EQ(Rows[Frame]["mesh_rotation"][0].get<double>(), Pitch) << "frame " << Frame;
        EXPECT_EQ(Rows[Frame]["mesh_rotation"][1].get<double>(), 0.1) << "yaw is written back unrounded";
        EXPECT_EQ(Rows[Frame]["activation"], "Inactive");
        EXPECT_EQ(Rows[Frame]["lean_angle"], 0);
    }
    // After 50 steps the pitch is about 0.104, so step 51 starts above 0.1 and leaves about 0.095.
    // Step 52 starts within 0.1, still moves the mesh to about 0.086 and is the last; the later
    // frames hold that value.
    EXPECT_EQ(Steps, 52);
    EXPECT_NEAR(Rows.back()["mesh_rotation"][0].get<double>(), 0.086, 0.001);
}

TEST(HostRun, DebugViewPostsTheSixLinesOncePerUpdate)
{
    const FHostRun Run = RunScenarioText(R"({
        "frames": 2,
        "actors": [{"name": "hero", "leaning": {"DebugView": true}}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> Messages = Run.RowsWith("message");
    // Frame 0 ticks before the 0.01 s set-up timer fires, so only frame 1 updates.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0]["frame"], 1);
    // The whole angles print without a fraction, the precise ones and the tuning values with one
    // digit. Each line but the last ends in a space, a carriage return and a line feed.
    EXPECT_EQ(Messages[0]["message"], "Lean Angle : 0 \r\nOverall Angle : 0 \r\nLean Angle + : 0.0 \r\n"
                                      "Overall Angle + : 0.0 \r\nLean Intensity : 3.0 \r\nLean Limit : 35.0");
    EXPECT_EQ(Messages[0]["key"], -1);
    // The time is a float widened to double; the double literal 1e-05 would not compare equal.
    EXPECT_EQ(Messages[0]["time_to_display"].get<double>(), double(1e-05f));
    EXPECT_EQ(Messages[0]["color"], FJson::parse("[255, 0, 0, 255]"));
    EXPECT_EQ(Messages[0]["newer_on_top"], true);
    EXPECT_EQ(Messages[0]["text_scale"], FJson::parse("[1.0, 1.0]"));
}

TEST(HostRun, OverallAngleOfAControlDirectionToTheSide)
{
    // Mesh 90 units below its parent, character facing along x, controller turned 90 degrees.
    const FHostRun Run = RunScenarioText(R"({
        "frames": 2,
        "actors": [{"name": "hero", "acceleration": [100, 0, 0], "control_rotation": [0, 90, 0],
                    "mesh": {"relative_location": [0, 0, -90]}, "leaning": {}}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> Rows = ActorRows(Run);
    ASSERT_EQ(Rows.size(), 2u);
    // Row 1 is the first frame that updates. The whole angle is the precise one cut toward zero,
    // so 89.79447 gives 89 and not 90.
    EXPECT_EQ(Rows[1]["overall_angle_precise"].get<double>(), double(89.79447f));
    EXPECT_EQ(Rows[1]["overall_angle"], 89);
}

TEST(HostRun, LibraryCallsReturnTheirValuesInTheInputForms)
{
    const FHostRun Run = RunScenarioText(R"({
        "frames": 1,
        "skeletal_meshes": {"Hat": {"bones": [{"name": "hat_root"}]},
                            "Body": {"bones": [{"name": "root"}, {"name": "hand_r", "parent": 0, "translation": [1, 2, 3]}]}},
        "actors": [{"name": "hero", "mesh": {"skeletal_mesh": "Body"}}],
        "calls": [
          {"frame": 0, "function": "AddSkeletalMeshComponent",
           "args": {"Actor": "hero", "InBaseName": "Hat", "InSkelMesh": "Hat", "ParentComponentAttachTo": "hero.Mesh",
                    "SocketNameAttachTo": "hand_r", "MasterPoseComponent": "hero.Mesh", "ComponentTagToAdd": "Cosmetic"}},
          {"frame": 0, "function": "AddSkeletalMeshComponent", "args": {"Actor": null}},
          {"frame": 0, "function": "TransformRotation",
           "args": {"Transform": {"rotation": [0, 0, 0.7071067811865476, 0.7071067811865476]},
                    "Q": [0.7071067811865476, 0, 0, 0.7071067811865476]}},
          {"frame": 0, "function": "InverseTransformPosition",
           "args": {"Transform": {"translation": [10, 0, 0], "scale": [0, 2, 9.99999993922529e-9]}, "V": [1, 2, 3]}},
          {"frame": 0, "target": "TVKScratchBPFuncLib", "function": "GetComponentSpaceTransformRefPose",
           "args": {"MeshComponent": "hero.Mesh", "BoneName": "hand_r"}}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> Calls = Run.RowsWith("call");
    // Rows come in the order of the calls, and a call that returns null still has its row, so the
    // indexes below match the scenario's list.
    ASSERT_EQ(Calls.size(), 5u);
    EXPECT_EQ(Calls[0]["target"], "TVKScratchBPFuncLib");
    // The name is the base name with a number added. The text comparison also fixes the order of
    // the fields.
    EXPECT_EQ(Calls[0]["return"].dump(),
              R"({"name":"Hat_0","owner":"hero","skeletal_mesh":"Hat","attach_parent":"hero.Mesh",)"
              R"("attach_socket":"hand_r","master_pose":"hero.Mesh","tags":["Cosmetic"],"registered":true,)"
              R"("in_instance_components":true})");
    EXPECT_TRUE(Calls[1]["return"].is_null());
    // A quarter turn about z times one about x gives 0.5 in all four components. Multiplied the
    // other way round, y would be -0.5, so this checks the order as well.
    for (const FJson& Component : Calls[2]["return"])
    {
        EXPECT_NEAR(Component.get<double>(), 0.5, 1e-15);
    }
    // Taking off the translation leaves (-9, 2, 3), which is then divided by the scale. A scale of
    // 0, or one as small as the third, gives 0 for its axis instead of a huge or infinite number;
    // y is 2 / 2 = 1.
    EXPECT_EQ(Calls[3]["return"], FJson::parse("[0.0, 1.0, 0.0]"));
    EXPECT_EQ(Calls[4]["return"]["translation"], FJson::parse("[1.0, 2.0, 3.0]"));
    EXPECT_TRUE(ActorRows(Run).empty()) << "an actor without a leaning component has no rows";
}

TEST(HostRun, DestroyedComponentsLeaveTheTrace)
{
    const FHostRun Run = RunScenarioText(R"({
        "frames": 4,
        "actors": [{"name": "a", "leaning": {}}, {"name": "b", "leaning": {}}],
        "keys": [{"frame": 1, "actor": "a", "destroy": "leaning"}, {"frame": 2, "actor": "b", "destroy": "mesh"},
                 {"frame": 3, "actor": "b", "destroy": "actor"}],
        "calls": [{"frame": 2, "target": "a", "function": "GetLeanAngle"}]})");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    std::vector<std::string> Seen;
    for (const FJson& Row : ActorRows(Run))
    {
        // Builds a short code such as "2b-": frame, actor, then whether the row still has a mesh
        // rotation.
        Seen.push_back(std::to_string(Row["frame"].get<int>()) + Row["actor"].get<std::string>() +
                       (Row["mesh_rotation"].is_null() ? "-" : "+"));
    }
    // Keys act before their frame's rows are written. Actor a loses its component in frame 1, so
    // 0a is its last row; b keeps its row without a mesh in frame 2 and has none once it is
    // destroyed in frame 3.
    EXPECT_EQ(Seen, (std::vector<std::string>{"0a+", "0b+", "1b+", "2b-"}));
    EXPECT_TRUE(Run.RowsWith("call").empty()) << "a call on a destroyed component is not made";
}

TEST(HostRun, BundledExamplesRun)
{
    // An example added to the folder is run only once its name is listed here. The checks in the
    // loop do not stop the test, so one failing example does not hide the next.
    for (const char* Example : {"curve.json", "switch.json", "retune.json", "library.json"})
    {
        const FHostRun Run = RunHost({std::string(GAME_HOST_EXAMPLES_DIR) + "/" + Example});
        EXPECT_EQ(Run.Status, 0) << Example << ": " << Run.Err;
        EXPECT_FALSE(Run.Out.empty()) << Example;
    }
}
