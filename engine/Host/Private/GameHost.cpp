#include "GameHost.h"

#include "EngineStartup.h"
#include "ErrorLine.h"
#include "ScenarioDocument.h"
#include "ScenarioFile.h"
#include "ScenarioReader.h"
#include "ScenarioRunner.h"
#include "TraceWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace GameHost
{
namespace
{
constexpr const char* Usage =
    "usage: game-host SCENARIO.json [--out TRACE.jsonl]\n"
    "       game-host --help\n"
    "Runs the scenario headless and writes its trace as JSON Lines to standard output,\n"
    "or to TRACE.jsonl (written to a temporary file beside it, then moved into place).\n"
    "Exit status: 0 on success, 1 when the trace cannot be written, 2 on bad input.\n";

struct FCommandLine
{
    std::string ScenarioPath;
    std::string OutPath;
    bool bHelp = false;
};

// Empty error text when the arguments are well formed.
std::string ParseCommandLine(const std::vector<std::string>& Arguments, FCommandLine& Result)
{
    for (size_t Index = 0; Index < Arguments.size(); ++Index)
    {
        const std::string& Argument = Arguments[Index];
        if (Argument == "--help" || Argument == "-h")
        {
            Result.bHelp = true;
        }
        else if (Argument == "--out")
        {
            if (Index + 1 >= Arguments.size())
            {
                return "--out needs a file name";
            }
            if (!Result.OutPath.empty())
            {
                return "--out given twice";
            }
            Result.OutPath = Arguments[++Index];
            if (Result.OutPath.empty())
            {
                return "--out needs a file name";
            }
        }
        else if (!Argument.empty() && Argument[0] == '-')
        {
            return "unknown option " + Argument;
        }
        else if (Result.ScenarioPath.empty())
        {
            Result.ScenarioPath = Argument;
        }
        else
        {
            return "more than one scenario file given";
        }
    }
    if (!Result.bHelp && Result.ScenarioPath.empty())
    {
        return "no scenario file given";
    }
    return {};
}

// The error line of a scenario that cannot be read or is refused: the file, the place, the fault.
void WriteScenarioError(std::ostream& Err, const std::string& File, const FScenarioError& Error)
{
    Err << FormatErrorLine(File, (Error.GetPlace().empty() ? std::string() : Error.GetPlace() + ": ") +
                                     Error.what());
}

int RunToStream(const FScenario& Scenario, std::ostream& Stream)
{
    FTraceWriter Writer(Stream);
    RunScenario(Scenario, Writer);
    Stream.flush();
    return Stream.good() ? ExitOk : ExitTraceNotWritten;
}
} // namespace

int RunGameHost(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err)
{
    FCommandLine CommandLine;
    if (const std::string Error = ParseCommandLine(Arguments, CommandLine); !Error.empty())
    {
        Err << FormatErrorLine("game-host", Error + "; try game-host --help");
        return ExitBadInput;
    }
    if (CommandLine.bHelp)
    {
        Out << Usage;
        return ExitOk;
    }

    const std::string& File = CommandLine.ScenarioPath;
    FJson Document;
    try
    {
        Document = ParseScenarioDocument(ReadScenarioFile(File));
    }
    catch (const FScenarioError& Error)
    {
        WriteScenarioError(Err, File, Error);
        return ExitBadInput;
    }

    FEngineSession Engine;
    FScenario Scenario;
    try
    {
        Scenario = ReadScenario(Document);
    }
    catch (const FScenarioError& Error)
    {
        WriteScenarioError(Err, File, Error);
        return ExitBadInput;
    }

    if (CommandLine.OutPath.empty())
    {
        const int Status = RunToStream(Scenario, Out);
        if (Status != ExitOk)
        {
            Err << FormatErrorLine("game-host", "cannot write the trace to standard output");
        }
        return Status;
    }

    const std::filesystem::path Target(CommandLine.OutPath);
    std::filesystem::path Temporary = Target;
    Temporary += ".tmp." + std::to_string(::getpid());
    int Status = ExitTraceNotWritten;
    {
        std::ofstream Stream(Temporary, std::ios::binary | std::ios::trunc);
        if (Stream)
        {
            Status = RunToStream(Scenario, Stream);
            Stream.close();
            if (Stream.fail())
            {
                Status = ExitTraceNotWritten;
            }
        }
    }
    std::error_code Code;
    if (Status == ExitOk)
    {
        std::filesystem::rename(Temporary, Target, Code);
        if (Code)
        {
            Status = ExitTraceNotWritten;
        }
    }
    if (Status != ExitOk)
    {
        std::filesystem::remove(Temporary, Code);
        Err << FormatErrorLine(CommandLine.OutPath, "cannot write the trace");
    }
    return Status;
}
} // namespace GameHost
