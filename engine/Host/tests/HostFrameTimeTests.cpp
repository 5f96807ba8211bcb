#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace GameHostTests;

namespace
{
// A character turning 2.5 degrees a frame at about walking speed; DeltaSeconds is the scenario's
// "delta_seconds" value.
std::string TurningRun(const std::string& DeltaSeconds)
{
    return R"({"frames": 200, "delta_seconds": )" + DeltaSeconds + R"(,
        "actors": [{"name": "hero", "velocity": [450, 0, 0], "acceleration": [800, 0, 0],
                    "max_walk_speed": 500,
                    "mesh": {"relative_location": [0, 0, -90], "relative_rotation": [0, -90, 0]},
                    "leaning": {}}],
        "keys": [{"frame": 0, "yaw_rate": 2.5}]})";
}

class HostDegenerateFrame : public testing::TestWithParam<const char*>
{
};

// A frame of no time, or of a subnormal one, would make the turn input infinite or NaN; it counts
// as no turn, so the frame holds the lean still and the run goes on one frame behind, to the bit.
TEST_P(HostDegenerateFrame, LeavesNoTraceInTheLean)
{
    const std::string Frame = "0.01666666753590107";
    std::string Deltas = "[";
    for (int Index = 0; Index < 10; ++Index)
    {
        Deltas += Frame + ", ";
    }
    Deltas += std::string(GetParam()) + ", " + Frame + "]";

    const FHostRun Steady = RunScenarioText(TurningRun(Frame));
    const FHostRun Degenerate = RunScenarioText(TurningRun(Deltas));
    ASSERT_EQ(Steady.Status, 0) << Steady.Err;
    ASSERT_EQ(Degenerate.Status, 0) << Degenerate.Err;
    const std::vector<FJson> SteadyRows = Steady.RowsWith("actor");
    const std::vector<FJson> Rows = Degenerate.RowsWith("actor");
    ASSERT_EQ(SteadyRows.size(), 200u);
    ASSERT_EQ(Rows.size(), 200u);
    ASSERT_GT(SteadyRows[199]["precise_lean_angle"].get<double>(), 6.0) << "the steady run leans";
    for (size_t Index = 10; Index < Rows.size(); ++Index)
    {
        for (const char* Key : {"mesh_rotation", "precise_lean_angle", "lean_angle"})
        {
            EXPECT_EQ(Rows[Index][Key], SteadyRows[Index - 1][Key]) << Key << " at frame " << Index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Deltas, HostDegenerateFrame, testing::Values("0", "1e-40"),
                         [](const testing::TestParamInfo<const char*>& Info)
                         { return std::string(Info.index == 0 ? "Zero" : "Subnormal"); });
} // namespace
