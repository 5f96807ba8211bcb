#pragma once

#include "Scenario.h"
#include "TraceWriter.h"

namespace GameHost
{
// Runs a checked scenario in a new world and writes its trace: before frame 0 the assets and
// actors are created, their editor values set and the world begins play; then each frame sets the
// world's delta, applies the frame's keys and yaw rates, makes its calls, ticks the world, collects
// what was destroyed and writes the frame's rows. Everything the run made is freed at its end.
void RunScenario(const FScenario& Scenario, FTraceWriter& Writer);
} // namespace GameHost
