#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace GameHost
{
// Exit statuses of a run.
inline constexpr int ExitOk = 0;
inline constexpr int ExitTraceNotWritten = 1;
inline constexpr int ExitBadInput = 2;

// Runs game-host with its command-line arguments (without the program name). The trace goes to
// Out unless --out names a file; usage and errors go to Err (usage for --help to Out).
int RunGameHost(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err);
} // namespace GameHost
