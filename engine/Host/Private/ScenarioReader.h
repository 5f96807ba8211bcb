#pragma once

#include "Scenario.h"
#include "ScenarioJson.h"

namespace GameHost
{
// Checks the whole scenario against the format and against what reflection knows (classes,
// functions, parameters, properties, enumerators), and gives the run's plan. Throws
// FScenarioError at the first fault, in file order. Needs the engine started.
FScenario ReadScenario(const FJson& Document);
} // namespace GameHost
