#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/stat.h>

namespace GameHost
{
// The file named by --out, written so that nothing but that file changes, and that whole or not at
// all where it can be replaced:
// - a target that exists and is not a regular file (a FIFO, a device, a terminal, a link to one)
//   is written in place, never replaced;
// - otherwise symbolic links are followed to the file they name, and the trace is written to a
//   new file beside it, created exclusively under a random short name, that takes the old file's
//   permission bits. Committing renames it over the file; otherwise, or when the process is
//   interrupted or runs out of memory, it is removed. A file the user may not write is refused.
class FTraceFile
{
public:
    explicit FTraceFile(const std::string& Target);
    ~FTraceFile();
    FTraceFile(const FTraceFile&) = delete;
    FTraceFile& operator=(const FTraceFile&) = delete;

    // False when the target cannot be written; GetError says why.
    bool IsOpen() const { return Descriptor >= 0; }
    const std::string& GetError() const { return Error; }
    std::ostream& GetStream() { return Stream; }

    // Writes out what the stream holds, closes the file and, for a new file, moves it into place.
    // False, with the reason in GetError, when any of it fails.
    bool Commit();

private:
    class FDescriptorBuffer;

    void OpenInPlace(const std::string& Target);
    // Found: what the system found at Target, links followed; null for nothing.
    void OpenBeside(const std::string& Target, const struct stat* Found);
    bool Fail(const std::string& Why);
    void RemoveTemporary();

    int Descriptor = -1;
    // For a new file: its folder, its name there and the name it replaces.
    int Directory = -1;
    std::string TemporaryName;
    std::string FinalName;
    std::string Error;
    std::unique_ptr<FDescriptorBuffer> Buffer;
    std::ostream Stream;
};
} // namespace GameHost
