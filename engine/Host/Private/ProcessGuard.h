#pragma once

namespace GameHost
{
// How the game-host process ends when it must end at once. Installed once, by the program's main:
// - on SIGINT, SIGTERM or SIGHUP the pending temporary file is removed, then the signal ends the
//   process as it would have (the shell sees 128 plus its number); a signal ignored when the
//   process started stays ignored;
// - when memory runs out, wherever that happens (noexcept code too), the pending temporary file is
//   removed, one line is written to standard error and the process exits with status 1;
// - an exception nothing catches removes the pending temporary file before the process aborts.
void InstallProcessGuards();

// The one temporary file to remove when the process ends at once: Name (at most
// MaxPendingNameBytes) in the directory open as DirectoryDescriptor. Both must stay valid until
// ClearPendingTemporaryFile.
inline constexpr unsigned MaxPendingNameBytes = 63;
void SetPendingTemporaryFile(int DirectoryDescriptor, const char* Name);
void ClearPendingTemporaryFile();
} // namespace GameHost
