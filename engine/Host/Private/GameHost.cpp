/*
 * Turns the command-line arguments into one headless scenario run and an exit status. The
 * arguments are parsed first, then the scenario file is read as JSON and checked into an
 * FScenario, and only then is the scenario run with a trace writer over standard output or the
 * named file. Bad input therefore ends the run before an output file is touched. The failures
 * handled here write an error line to Err and return their status; running out of memory becomes a
 * status at the outer entry point.
 */
#include "GameHost.h"

#include "EngineStartup.h"
#include "ErrorLine.h"
#include "ScenarioDocument.h"
#include "ScenarioFile.h"
#include "ScenarioReader.h"
#include "ScenarioRunner.h"
#include "TraceFile.h"
#include "TraceWriter.h"

#include <new>

namespace GameHost
{
namespace
{
constexpr const char* Usage =
    "usage: game-host SCENARIO.json [--out TRACE.jsonl]\n"
    "       game-host --help\n"
    "Runs the scenario headless and writes its trace as JSON Lines to standard output,\n"
    "or to TRACE.jsonl (written to a temporary file beside it, then moved into place;\n"
    "a FIFO or a device is written in place).\n"
    "Exit status: 0 on success, 1 when the trace cannot be written or memory runs out,\n"
    "2 on bad input. An interrupted run leaves no temporary file behind.\n";

// An empty path means that the argument was not given; the parser relies on this to notice a
// repeated one.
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
            // Parsing goes on, so a bad argument elsewhere on the line still wins over the request
            // for help.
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
            // The next argument is taken whatever it looks like: after --out, even --help is a
            // file name.
            Result.OutPath = Arguments[++Index];
            // An empty name would later read as no --out at all and send the trace to standard
            // output.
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

int Run(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err)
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

    // Alive from before the scenario is checked until after the run, and destroyed after Scenario,
    // which holds raw pointers to reflected properties and functions.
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
        FTraceWriter Writer(Out);
        RunScenario(Scenario, Writer);
        // Buffered output may fail only when flushed; the stream also still reports a write that
        // failed earlier in the run.
        if (!Out.flush())
        {
            Err << FormatErrorLine("game-host", "cannot write the trace to standard output");
            return ExitTraceNotWritten;
        }
        return ExitOk;
    }

    FTraceFile Trace(CommandLine.OutPath);
    // A file that does not open skips the run. That case and a failed commit both fall through to
    // the error line below.
    if (Trace.IsOpen())
    {
        FTraceWriter Writer(Trace.GetStream());
        RunScenario(Scenario, Writer);
        if (Trace.Commit())
        {
            return ExitOk;
        }
    }
    Err << FormatErrorLine(CommandLine.OutPath, "cannot write the trace: " + Trace.GetError());
    return ExitTraceNotWritten;
}
} // namespace

int RunGameHost(const std::vector<std::string>& Arguments, std::ostream& Out, std::ostream& Err)
{
    try
    {
        // Exceptions other than std::bad_alloc pass through to the caller.
        return Run(Arguments, Out, Err);
    }
    catch (const std::bad_alloc&)
    {
        // Where no handler ends the process first; the trace file is gone with the unwinding.
        Err << "game-host: out of memory\n";
        return ExitTraceNotWritten;
    }
}
} // namespace GameHost
