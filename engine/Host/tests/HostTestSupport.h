/*
 * Runs the host inside the test process and gives back its status and both output streams as text.
 * A scenario text is written to a temporary file, whose path is passed as the only argument, and
 * the output is read as one JSON value per line. The file helpers let tests look at what a run
 * leaves on disk.
 */
#pragma once

#include "GameHost.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace GameHostTests
{
using FJson = nlohmann::ordered_json;

struct FHostRun
{
    // Stays -1 until RunHost stores the result, so a run never made does not look like success.
    int Status = -1;
    std::string Out;
    std::string Err;

    std::vector<FJson> Rows() const
    {
        std::vector<FJson> Result;
        std::istringstream Lines(Out);
        for (std::string Line; std::getline(Lines, Line);)
        {
            // Throws on a blank or malformed line, so stray output fails the test.
            Result.push_back(FJson::parse(Line));
        }
        return Result;
    }
    // The rows of one kind ("call", "actor" or "message"), in order.
    std::vector<FJson> RowsWith(const char* Key) const
    {
        std::vector<FJson> Result;
        for (const FJson& Row : Rows())
        {
            if (Row.contains(Key))
            {
                Result.push_back(Row);
            }
        }
        return Result;
    }
};

// A scenario file in a fresh temporary folder, removed with the object.
class FScenarioFile
{
public:
    explicit FScenarioFile(const std::string& Text, const std::string& Name = "scenario.json")
    {
        // The process id keeps test programs running side by side apart, the counter the files
        // within one.
        Folder = std::filesystem::temp_directory_path() /
                 ("game-host-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
        std::filesystem::create_directories(Folder);
        Path = (Folder / Name).string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is used.
        std::ofstream(Path, std::ios::binary) << Text;
    }
    ~FScenarioFile()
    {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code Code;
        std::filesystem::remove_all(Folder, Code);
    }

    const std::string& GetPath() const { return Path; }
    std::filesystem::path GetFolder() const { return Folder; }

private:
    static inline int Counter = 0;
    std::filesystem::path Folder;
    std::string Path;
};

inline std::string ReadFile(const std::filesystem::path& Path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream In(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// The names in Folder, so that a test sees any file left behind.
inline std::set<std::string> FolderEntries(const std::filesystem::path& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    {
        Names.insert(Entry.path().filename().string());
    }
    return Names;
}

inline FHostRun RunHost(const std::vector<std::string>& Arguments)
{
    std::ostringstream Out;
    std::ostringstream Err;
    FHostRun Run;
    Run.Status = GameHost::RunGameHost(Arguments, Out, Err);
    Run.Out = Out.str();
    Run.Err = Err.str();
    return Run;
}

inline FHostRun RunScenarioText(const std::string& Text)
{
    // Must live until the run has returned, as its destructor deletes the folder.
    FScenarioFile File(Text);
    return RunHost({File.GetPath()});
}
} // namespace GameHostTests
