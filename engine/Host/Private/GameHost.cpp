#include "GameHost.h"

#include "EngineStartup.h"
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

// Keys and names from the scenario are echoed in its error; a control character in one (a JSON
// "\n", say) is written as an escape, so that the error stays one line.
std::string OnOneLine(const std::string& Text)
{
    std::string Result;
    for (const char Character : Text)
    {
        const unsigned char Byte = static_cast<unsigned char>(Character);
        if (Byte < 0x20 || Byte == 0x7f)
        {
            char Escaped[8];
            std::snprintf(Escaped, sizeof(Escaped), "\\u%04x", unsigned(Byte));
            Result += Escaped;
        }
        else
        {
            Result += Character;
        }
    }
    return Result;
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
        Err << "game-host: " << Error << "\n" << Usage;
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
        Err << File << ": " << OnOneLine(Error.what()) << "\n";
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
        Err << File << ": "
            << OnOneLine((Error.GetPlace().empty() ? std::string() : Error.GetPlace() + ": ") + Error.what())
            << "\n";
        return ExitBadInput;
    }

    if (CommandLine.OutPath.empty())
    {
        const int Status = RunToStream(Scenario, Out);
        if (Status != ExitOk)
        {
            Err << "game-host: cannot write the trace to standard output\n";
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
        Err << CommandLine.OutPath << ": cannot write the trace\n";
    }
    return Status;
}
} // namespace GameHost
