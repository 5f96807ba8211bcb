#pragma once

#include <cstddef>
#include <cstdint>

namespace GameHost
{
// The bounds game-host keeps, so that no file makes a run unbounded in time or memory. A scenario
// past one of the first three is bad input (exit status 2).

// The largest scenario file read; an endless input stops here. The document of a file this large
// takes at most about 1.1 GB (33 times the file: deeply nested arrays, or empty strings).
inline constexpr size_t MaxScenarioBytes = size_t(32) << 20;
// The most frames a run makes: 4.6 hours at 60 frames a second.
inline constexpr int64_t MaxFrames = 1'000'000;
// Arrays and objects nested deeper than this are refused: each level costs memory, not one byte.
inline constexpr size_t MaxJsonDepth = 256;
// The longest error line, without its newline; longer echoes are cut.
inline constexpr size_t MaxErrorLineBytes = 512;
} // namespace GameHost
