// Inputs the scenario fuzzer found to break the host, kept as found or reduced.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

using namespace GameHostTests;

// A number past the double range is not a syntax error to the JSON library: it threw an exception
// of another kind, which ended the process.
TEST(HostFuzzFound, NumberPastTheDoubleRangeIsMalformedJson)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"[1e538ocketNameAttachT, [1, 2", "'1e538' at line 1, column 2"},
        {"{\"frames\":\n  1e400}", "'1e400' at line 2, column 3"},
    };
    for (const auto& [Scenario, Where] : Cases)
    {
        const FScenarioFile File(Scenario);
        const FHostRun Run = RunHost({File.GetPath()});
        EXPECT_EQ(Run.Status, 2) << Scenario;
        EXPECT_EQ(Run.Err, File.GetPath() + ": malformed JSON: number overflow parsing " + Where + "\n");
        EXPECT_TRUE(Run.Out.empty());
    }
}

// A function name with a JSON "\n" in it was echoed as it is, breaking the error's single line.
TEST(HostFuzzFound, ControlCharacterInAnEchoedNameIsEscaped)
{
    const FScenarioFile File(R"({"frames": 1, "actors": [{"name": "hero", "leaning": {}}],
        "calls": [{"frame": 0, "function": "GetLeanAngl\n\te"}]})");
    const FHostRun Run = RunHost({File.GetPath()});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Err,
              File.GetPath() + ": calls[0].function: unknown function 'GetLeanAngl\\u000a\\u0009e'\n");
    EXPECT_TRUE(Run.Out.empty());
}

// A looping timer set in a frame of 1e-30 s owed about 1e30 calls in the next frame of one second:
// the run never ended.
TEST(HostFuzzFound, TimerSetInATinyFrameDoesNotHangTheNextFrame)
{
    const FHostRun Run = RunScenarioText(R"({"frames": 2, "delta_seconds": [1e-30, 1],
        "actors": [{"name": "box", "class": "Actor", "leaning": {}},
                   {"name": "hero", "leaning": {}}],
        "calls": [{"frame": 0, "target": "box", "function": "ToggleActivation",
                   "args": {"NewComponentActivation": "Inactive"}},
                  {"frame": 0, "target": "hero", "function": "SetNewLeanLimit",
                   "args": {"SmoothInterpolation": {"SmoothInterpolation": true, "InterpolationSpeed": 1e-20},
                            "NewLeanLimit": 0}}]})");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.RowsWith("actor").size(), 4u);
}
