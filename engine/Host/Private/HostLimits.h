#pragma once

#include <cstddef>

namespace GameHost
{
// What game-host refuses to do, so that no file makes a run unbounded. A scenario past a limit is
// bad input (exit status 2).

// The largest scenario file read; an endless input stops here.
inline constexpr size_t MaxScenarioBytes = size_t(32) << 20;
// Arrays and objects nested deeper than this are refused: each level costs memory, not one byte.
inline constexpr size_t MaxJsonDepth = 256;
} // namespace GameHost
