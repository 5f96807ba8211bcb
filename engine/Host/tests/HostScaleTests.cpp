#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace GameHostTests;

// Scenarios whose size or numbers set how deep or how long the engine works: each must run to its
// end with every row.

// Each added component is attached at a bone of the one added before: the chain once went as deep
// into the call stack as it was long, and overflowed it at about 16,000 levels.
TEST(HostScale, DeepAttachmentChainRuns)
{
    constexpr int NumLevels = 20000;
    std::string Calls;
    for (int Level = 0; Level < NumLevels; ++Level)
    {
        const std::string Parent = Level == 0 ? "hero.Mesh" : "hero.L_" + std::to_string(Level - 1);
        Calls += R"({"frame": 0, "function": "AddSkeletalMeshComponent", "args": {"Actor": "hero",
            "InBaseName": "L", "InSkelMesh": "M", "ParentComponentAttachTo": ")" +
                 Parent + R"(", "SocketNameAttachTo": "b"}},)";
    }
    Calls += R"({"frame": 1, "function": "GetComponentSpaceTransformRefPose",
                 "args": {"MeshComponent": "hero.L_19999", "BoneName": "b"}})";
    const FHostRun Run = RunScenarioText(
        R"({"frames": 2, "skeletal_meshes": {"M": {"bones": [{"name": "r"},
                                                              {"name": "b", "parent": 0, "translation": [0, 0, 1]}]}},
            "actors": [{"name": "hero", "mesh": {"skeletal_mesh": "M"}, "leaning": {}}],
            "keys": [{"frame": 1, "mesh_relative_rotation": [5, 0, 0]}],
            "calls": [)" +
        Calls + "]}");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::vector<FJson> CallRows = Run.RowsWith("call");
    ASSERT_EQ(CallRows.size(), size_t(NumLevels + 1));
    EXPECT_EQ(CallRows[NumLevels - 1]["return"]["attach_parent"], "hero.L_19998");
    EXPECT_EQ(CallRows[NumLevels]["return"]["translation"], FJson::parse("[0.0, 0.0, 1.0]"));
    EXPECT_EQ(Run.RowsWith("actor").size(), 2u);
}

// Twenty characters, each with three looping timers whose rate came from a frame of 1e-30 s and
// that never end: two smoothings too slow to arrive and an ease-back whose mesh is gone. Each
// owes about 1e30 calls in every later frame; the timer manager bounds what one frame makes.
TEST(HostScale, NeverEndingTimersOfATinyFrameCostBoundedWorkEachFrame)
{
    std::string Actors;
    std::string Keys;
    std::string Calls;
    for (int Index = 0; Index < 20; ++Index)
    {
        const std::string Name = "walker" + std::to_string(Index);
        Actors += (Index ? "," : "") + std::string(R"({"name": ")") + Name + R"(", "leaning": {}})";
        Keys += (Index ? "," : "") + std::string(R"({"frame": 0, "actor": ")") + Name +
                R"(", "destroy": "mesh"})";
        const std::pair<const char*, const char*> Setters[] = {{"SetNewLeanIntensity", "NewLeanIntensity"},
                                                               {"SetNewLeanLimit", "NewLeanLimit"}};
        for (const auto& [Setter, Value] : Setters)
        {
            Calls +=
                std::string(R"({"frame": 0, "target": ")") + Name + R"(", "function": ")" + Setter +
                R"(", "args": {"SmoothInterpolation": {"SmoothInterpolation": true, "InterpolationSpeed": 1e-20}, ")" +
                Value + R"(": 9}},)";
        }
        Calls += std::string(R"({"frame": 0, "target": ")") + Name +
                 R"(", "function": "ToggleActivation", "args": {"NewComponentActivation": "Inactive"}})" +
                 (Index < 19 ? "," : "");
    }
    const FHostRun Run = RunScenarioText(R"({"frames": 4, "delta_seconds": [1e-30, 1],
        "actors": [)" + Actors + R"(], "keys": [)" +
                                         Keys + R"(], "calls": [)" + Calls + "]}");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.RowsWith("actor").size(), 80u);
}
