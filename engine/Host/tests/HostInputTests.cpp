/*
 * Feeds the host bad, oversized and borderline input and checks what a user sees: the exit status,
 * the single line on standard error and what reaches standard output or the trace file. Many tests
 * write a scenario with FScenarioFile, run the host on its path through RunHost and compare the
 * whole error text, so an extra line or a changed word fails. Status 2 stands for refused input or
 * arguments, 1 for a trace that could not be written, 0 for a finished run or help. Two tables
 * drive the parameterised tests, each through a fixture of its own.
 */
#include "HostLimits.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace GameHostTests;
using namespace std::string_literals;

namespace
{
struct FBadInput
{
    // Ends up in the test's name, so it must be unique in its table and hold only letters, digits
    // and underscores.
    const char* Label;
    // A std::string rather than a C string, because some cases carry a NUL byte that would end a C
    // string early.
    std::string Scenario;
    // What follows "<file>: " on standard error.
    const char* Message;

    // GoogleTest finds this by argument-dependent lookup and prints the label for a case instead
    // of the bytes of the struct.
    friend void PrintTo(const FBadInput& Case, std::ostream* Out) { *Out << Case.Label; }
};

// A key with its value but no braces around them, so that it can be spliced into a larger object.
const char* const Hero = R"("actors": [{"name": "hero", "leaning": {}}])";

// Meshes M0 to M19, then M3 again without bones; M10 has none either. Past the first few keys an
// object's keys are found through a hash table.
std::string WideObjectWithARepeatedKey()
{
    std::string Meshes;
    for (int Index = 0; Index < 20; ++Index)
    {
        // M10 is the control: its "bones" is wrong too. The error names M3 only if the repeated
        // key takes the last value and keeps its first place, ahead of M10; if the first value
        // won, or the repeat moved to the end, M10 would be reported first.
        Meshes += "\"M" + std::to_string(Index) + "\": {\"bones\": " + (Index == 10 ? "1" : "[]") + "}, ";
    }
    return "{\"frames\": 1, \"skeletal_meshes\": {" + Meshes + "\"M3\": {\"bones\": 2}}}";
}

// Rest is empty or starts with a comma, as it follows the actors directly. The run has 10 frames,
// so 9 is the last frame a key or call may name and a case with frame 10 is just out of range.
std::string With(const std::string& Rest)
{
    return "{\"frames\": 10, " + std::string(Hero) + Rest + "}";
}

class HostBadInput : public testing::TestWithParam<FBadInput>
{
};
} // namespace

TEST_P(HostBadInput, IsRefusedWithOneLineNamingThePlace)
{
    const FBadInput& Case = GetParam();
    const FScenarioFile File(Case.Scenario);
    const FHostRun Run = RunHost({File.GetPath()});
    EXPECT_EQ(Run.Status, 2);
    // Equality on the full text also proves that nothing follows the first line.
    EXPECT_EQ(Run.Err, File.GetPath() + ": " + Case.Message + "\n");
    EXPECT_TRUE(Run.Out.empty());
}

// Columns count from 1. In NestedTooDeep the text before the brackets is 19 characters long and
// the document is level 1, so the 255th bracket opens level 256 and the 256th, at column 19 + 256
// = 275, is refused. NestedToTheLimit has one bracket fewer, so it parses and fails later, on the
// unknown key. The literals with a NUL need their s suffix: without it the string would end at the
// NUL and the case would test a shorter text.
INSTANTIATE_TEST_SUITE_P(
    Classes, HostBadInput,
    testing::ValuesIn(std::vector<FBadInput>{
        {"NotAnObject", "[]", "expected an object"},
        {"MissingFrames", R"({"actors": []})", "frames: missing required key"},
        {"UnknownTopLevelKey", R"({"frames": 1, "colour": 3})", "colour: unknown key"},
        {"NegativeFrames", R"({"frames": -1})", "frames: expected an integer from 0 to 1000000"},
        {"FractionalFrames", R"({"frames": 1.5})", "frames: expected an integer from 0 to 1000000"},
        {"TooManyFrames", R"({"frames": 1000001})", "frames: expected an integer from 0 to 1000000"},
        {"FramesWithoutEnd", R"({"frames": 9223372036854775807})",
         "frames: expected an integer from 0 to 1000000"},
        {"FramesPastTheIntegers", R"({"frames": 18446744073709551615})",
         "frames: expected an integer from 0 to 1000000"},
        {"NegativeDelta", R"({"frames": 1, "delta_seconds": [0.1, -0.1]})",
         "delta_seconds[1]: expected a finite number of 0 or more"},
        {"InfiniteDelta", R"({"frames": 1, "delta_seconds": "Infinity"})",
         "delta_seconds: expected a finite number of 0 or more"},
        {"UnknownActorKey", R"({"frames": 1, "actors": [{"name": "hero", "colour": 1}]})",
         "actors[0].colour: unknown key"},
        {"DuplicateActor", R"({"frames": 1, "actors": [{"name": "hero"}, {"name": "hero"}]})",
         "actors[1].name: duplicate actor name 'hero'"},
        {"CharacterOnlyKey",
         R"({"frames": 1, "actors": [{"name": "box", "class": "Actor", "velocity": [1, 0, 0]}]})",
         "actors[0].velocity: for characters only"},
        {"UnknownProperty", R"({"frames": 1, "actors": [{"name": "hero", "leaning": {"Speed": 1}}]})",
         "actors[0].leaning.Speed: unknown property of LeaningComponentBase"},
        {"UnknownEnumerator",
         R"({"frames": 1, "actors": [{"name": "hero", "leaning": {"ComponentActivation": "Sideways"}}]})",
         "actors[0].leaning.ComponentActivation: unknown enumerator 'Sideways' of Activation"},
        {"ByteOutOfRange",
         R"({"frames": 1, "actors": [{"name": "hero", "leaning": {"AngleCalculation": 256}}]})",
         "actors[0].leaning.AngleCalculation: expected a byte (0 to 255) or an enumerator name of "
         "EAngleCalculationActivation"},
        {"UnknownAsset", R"({"frames": 1, "actors": [{"name": "hero", "mesh": {"skeletal_mesh": "Robot"}}]})",
         "actors[0].mesh.skeletal_mesh: unknown skeletal mesh 'Robot'"},
        {"LaterBoneAsParent",
         R"({"frames": 1, "skeletal_meshes": {"Body": {"bones": [{"name": "a", "parent": 0}]}}})",
         "skeletal_meshes.Body.bones[0].parent: expected -1 or the index of an earlier bone"},
        {"FrameOutOfRange", With(R"(, "keys": [{"frame": 10, "yaw_rate": 1}])"),
         "keys[0].frame: expected an integer from 0 to 9"},
        {"UnknownKeyActor", With(R"(, "keys": [{"frame": 0, "actor": "villain"}])"),
         "keys[0].actor: unknown actor 'villain'"},
        {"UnknownFunction", With(R"(, "calls": [{"frame": 0, "function": "Fly"}])"),
         "calls[0].function: unknown function 'Fly'"},
        {"UnknownLibraryFunction",
         With(R"(, "calls": [{"frame": 0, "target": "TVKScratchBPFuncLib", "function": "GetLeanAngle"}])"),
         "calls[0].function: unknown function 'GetLeanAngle' of TVKScratchBPFuncLib"},
        {"UnknownParameter",
         With(R"(, "calls": [{"frame": 0, "function": "SetNewLeanLimit", "args": {"Limit": 1}}])"),
         "calls[0].args.Limit: unknown parameter of SetNewLeanLimit"},
        {"WrongArgumentType",
         With(
             R"(, "calls": [{"frame": 0, "function": "SetNewLeanIntensity", "args": {"NewLeanIntensity": "x"}}])"),
         "calls[0].args.NewLeanIntensity: expected a number"},
        {"UnknownObject",
         With(
             R"(, "calls": [{"frame": 0, "function": "AddSkeletalMeshComponent", "args": {"Actor": "villain"}}])"),
         "calls[0].args.Actor: unknown actor or skeletal mesh 'villain'"},
        {"BytesAfterANulAfterTheDocument", "{\"frames\": 1}\0 garbage"s,
         "malformed JSON: parse error at line 1, column 14: unexpected NUL byte after the document"},
        {"NulInAString", "{\"frames\": 1, \"actors\": [{\"name\": \"a\0\"}]}"s,
         "malformed JSON: parse error at line 1, column 37: unexpected NUL byte"},
        {"OverflowingNumberAfterAKeyWithItsText", "{\"x1e309\": 0,\n\n  \"frames\": 1e309}",
         "malformed JSON: number overflow parsing '1e309' at line 3, column 13"},
        // The document itself is the first level.
        {"NestedToTheLimit", "{\"frames\": 1, \"x\": " + std::string(255, '[') + std::string(255, ']') + "}",
         "x: unknown key"},
        {"NestedTooDeep", "{\"frames\": 1, \"x\": " + std::string(256, '[') + std::string(256, ']') + "}",
         "malformed JSON: parse error at line 1, column 275: arrays and objects nested deeper than 256 "
         "levels"},
        {"RepeatedKeyTakesTheLastValue", R"({"frames": 1, "actors": [], "frames": -1})",
         "frames: expected an integer from 0 to 1000000"},
        {"RepeatedKeyKeepsItsFirstPlace", R"({"frames": 1, "x": 1, "y": 2, "x": 3})", "x: unknown key"},
        {"RepeatedKeyOfAWideObject", WideObjectWithARepeatedKey(),
         "skeletal_meshes.M3.bones: expected an array"},
        {"UnknownStructMember",
         With(
             R"(, "calls": [{"frame": 0, "function": "SetNewLeanLimit", "args": {"SmoothInterpolation": {"Fast": true}}}])"),
         "calls[0].args.SmoothInterpolation.Fast: unknown member of SmoothParams"},
    }),
    [](const testing::TestParamInfo<FBadInput>& Info) { return std::string(Info.param.Label); });

TEST(HostInput, MalformedJsonNamesLineAndColumn)
{
    const FScenarioFile File("{\n  \"frames\": 1,\n  oops\n}");
    const FHostRun Run = RunHost({File.GetPath()});
    EXPECT_EQ(Run.Status, 2);
    // Only the start is compared, since the rest of the message is the parser's own wording. The
    // stray word begins after two spaces on the third line, hence column 3.
    EXPECT_EQ(Run.Err.rfind(File.GetPath() + ": malformed JSON: parse error at line 3, column 3", 0), 0u)
        << Run.Err;
}

TEST(HostInput, UnreadableFile)
{
    const FHostRun Run = RunHost({"/nonexistent/scenario.json"});
    EXPECT_EQ(Run.Status, 2);
    // The text after the last colon is the system's description of the error. A file that cannot
    // be read counts as bad input, status 2, unlike a trace that cannot be written.
    EXPECT_EQ(Run.Err, "/nonexistent/scenario.json: cannot read the file: No such file or directory\n");
}

TEST(HostInput, BadInputLeavesAnExistingTraceAlone)
{
    const FScenarioFile File(R"({"frames": "many"})");
    const std::string Trace = (File.GetFolder() / "trace.jsonl").string();
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the host starts.
    std::ofstream(Trace) << "old\n";
    const FHostRun Run = RunHost({File.GetPath(), "--out", Trace});
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(ReadFile(Trace), "old\n");
    // Comparing the whole folder listing catches a leftover file under whatever name it was made.
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"scenario.json", "trace.jsonl"}))
        << "no temporary file left";
}

TEST(HostInput, TraceGoesToTheOutFileWhole)
{
    const FScenarioFile File(R"({"frames": 3, "actors": [{"name": "hero", "leaning": {}}]})");
    const std::string Trace = (File.GetFolder() / "trace.jsonl").string();
    const FHostRun Run = RunHost({File.GetPath(), "--out", Trace});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(Run.Out.empty());
    std::ifstream In(Trace);
    int Lines = 0;
    for (std::string Line; std::getline(In, Line);)
    {
        ++Lines;
    }
    // One actor over three frames gives one row a frame.
    EXPECT_EQ(Lines, 3);
}

TEST(HostInput, UnwritableTraceIsExitStatusOne)
{
    const FScenarioFile File(R"({"frames": 1})");
    // The folder "missing" is never created, so the trace has nowhere to go although the scenario
    // itself is valid; that makes it status 1 and not 2.
    const FHostRun Run =
        RunHost({File.GetPath(), "--out", (File.GetFolder() / "missing" / "trace.jsonl").string()});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_NE(Run.Err.find("cannot write the trace"), std::string::npos);
}

TEST(HostInput, Help)
{
    const FHostRun Run = RunHost({"--help"});
    EXPECT_EQ(Run.Status, 0);
    EXPECT_NE(Run.Out.find("usage: game-host SCENARIO.json [--out TRACE.jsonl]"), std::string::npos);
    EXPECT_TRUE(Run.Err.empty());
}

// A command-line error is one line: the fault and where to look.
TEST(HostInput, CommandLineErrorsAreOneLine)
{
    const std::pair<std::vector<std::string>, const char*> Cases[] = {
        {{}, "no scenario file given"},
        {{"a.json", "--frobnicate"}, "unknown option --frobnicate"},
        {{"a.json", "--out"}, "--out needs a file name"},
        {{"a.json", "--out", ""}, "--out needs a file name"},
        {{"--out", "a", "--out", "b", "a.json"}, "--out given twice"},
        {{"a.json", "b.json"}, "more than one scenario file given"},
        {{"-\n\xff"}, "unknown option -\\u000a\\xff"},
    };
    for (const auto& [Arguments, Error] : Cases)
    {
        const FHostRun Run = RunHost(Arguments);
        EXPECT_EQ(Run.Status, 2) << Error;
        EXPECT_EQ(Run.Err, std::string("game-host: ") + Error + "; try game-host --help\n");
        EXPECT_TRUE(Run.Out.empty());
    }
}

// An endless or oversized input stops at the size limit, as bad input with one line.
TEST(HostInput, InputPastTheSizeLimitIsRefused)
{
    // The shift by 20 turns bytes into whole MiB, as the message gives them.
    const std::string TooLarge = "cannot read the file: it is larger than " +
                                 std::to_string(GameHost::MaxScenarioBytes >> 20) +
                                 " MiB, the most a scenario may be\n";
    // Used only for its folder, which holds the sparse file and the FIFO.
    const FScenarioFile Folder("");
    const std::string Sparse = (Folder.GetFolder() / "sparse.json").string();
    std::ofstream(Sparse).close();
    // Growing the file leaves a hole instead of written data, so a file one byte past the limit
    // costs almost no disk space. The file has to exist first, which is why it is opened and
    // closed above.
    std::filesystem::resize_file(Sparse, GameHost::MaxScenarioBytes + 1);
    const std::string Fifo = (Folder.GetFolder() / "endless").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // A separate process has to feed the FIFO, because opening it for writing blocks until the
    // host opens it for reading.
    const pid_t Writer = ::fork();
    ASSERT_GE(Writer, 0);
    if (Writer == 0)
    {
        const int Descriptor = ::open(Fifo.c_str(), O_WRONLY);
        // The block is all zero bytes; the host should stop on the amount read, whatever the
        // content.
        static const char Spaces[4096] = {};
        // Once the host closes its end, the next write either fails or ends this child by SIGPIPE,
        // so the loop stops both ways. The child leaves through _exit so that it does not go on
        // with the parent's tests or run its exit handlers.
        while (::write(Descriptor, Spaces, sizeof(Spaces)) > 0)
        {
        }
        ::_exit(0); // the reader has gone
    }
    // Only the sparse file has a size that tells the truth beforehand. The device and the FIFO
    // report none, so the limit has to hold while reading.
    for (const std::string& Path : {std::string("/dev/zero"), Sparse, Fifo})
    {
        const FHostRun Run = RunHost({Path});
        EXPECT_EQ(Run.Status, 2) << Path;
        EXPECT_EQ(Run.Err, Path + ": " + TooLarge);
        EXPECT_TRUE(Run.Out.empty());
    }
    // Reaps the writer. Its status is not checked, since ending by SIGPIPE is as good as a normal
    // exit.
    int WriterStatus = 0;
    ::waitpid(Writer, &WriterStatus, 0);
}

TEST(HostInput, InputAtTheSizeLimitIsRead)
{
    std::string Text = R"({"frames": 2})";
    // White space after the document is valid JSON, so padding brings the file to exactly the
    // limit without changing its meaning. Together with the sparse file of one byte more, this
    // pins the limit as inclusive.
    Text.resize(GameHost::MaxScenarioBytes, ' ');
    const FHostRun Run = RunScenarioText(Text);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
}

TEST(HostInput, FramesUpToTheLimitRun)
{
    // The largest accepted count; the case TooManyFrames covers a count that is refused.
    const FHostRun Run = RunScenarioText("{\"frames\": " + std::to_string(GameHost::MaxFrames) + "}");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(Run.Out.empty()) << "no actor, no rows";
}

namespace
{
// One error line that echoes text from outside: a file name, or a piece of the scenario.
struct FEchoCase
{
    const char* Label;
    std::string FileName;
    std::string Scenario;
    // What follows "<folder>/" on standard error, before the cut.
    std::string Echo;

    // Printing the label alone matters here, as one scenario is ten million digits long.
    friend void PrintTo(const FEchoCase& Case, std::ostream* Out) { *Out << Case.Label; }
};

class HostErrorEcho : public testing::TestWithParam<FEchoCase>
{
};

// The line as it is written in full, cut to the limit when it is longer.
std::string Capped(const std::string& Line)
{
    // The limit counts the three dots but not the line end: a line one byte too long keeps its
    // first limit - 3 bytes, and the dots bring it back to exactly the limit.
    return Line.size() <= GameHost::MaxErrorLineBytes
               ? Line + "\n"
               : Line.substr(0, GameHost::MaxErrorLineBytes - 3) + "...\n";
}
} // namespace

// Whatever a file name or a scenario brings, the error is one line of printable text of at most
// the limit's length.
TEST_P(HostErrorEcho, IsEscapedAndCut)
{
    const FEchoCase& Case = GetParam();
    const FScenarioFile File(Case.Scenario, Case.FileName);
    const FHostRun Run = RunHost({File.GetPath()});
    EXPECT_EQ(Run.Status, 2);
    // Echo is given unescaped by the test, so it must already hold the escapes expected in the
    // output. For the long cases it holds only 1000 repeated characters, enough as long as the
    // line passes the limit within them.
    EXPECT_EQ(Run.Err, Capped(File.GetFolder().string() + "/" + Case.Echo));
    EXPECT_TRUE(Run.Out.empty());
}

// \xff can never occur in UTF-8, and \xc3 opens a two-byte sequence that the letter n cannot
// complete, so both are escaped; \xc3\xa9 is a complete sequence and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostErrorEcho,
    testing::ValuesIn(std::vector<FEchoCase>{
        {"NewLineInTheFileName", "bad\nname.json", "[]", "bad\\u000aname.json: expected an object"},
        {"InvalidUtf8InTheFileName", "bad\xff\xc3name.json", "[]",
         "bad\\xff\\xc3name.json: expected an object"},
        {"Utf8FileNameAsItIs", "caf\xc3\xa9.json", "[]", "caf\xc3\xa9.json: expected an object"},
        {"TenMillionDigits", "digits.json", "{\"frames\": 1" + std::string(10'000'000, '0') + "}",
         "digits.json: malformed JSON: number overflow parsing '1" + std::string(1000, '0')},
        {"LongEchoedName", "name.json",
         R"({"frames": 1, "actors": [{"name": "hero"}], "keys": [{"frame": 0, "actor": ")" +
             std::string(100'000, 'x') + "\"}]}",
         "name.json: keys[0].actor: unknown actor '" + std::string(1000, 'x')},
    }),
    [](const testing::TestParamInfo<FEchoCase>& Info) { return std::string(Info.param.Label); });

TEST(HostInput, LongFileNameIsCutInTheErrorLine)
{
    const FScenarioFile File("[]", std::string(250, 'n'));
    const FHostRun Run = RunHost({File.GetPath()});
    EXPECT_EQ(Run.Status, 2);
    // The path is cut on its own, before the message is added: 197 bytes and three dots make 200.
    // The reason for the error therefore survives however long the name is. The file name alone
    // has 250 bytes, so the path is past 200 in any folder.
    EXPECT_EQ(Run.Err, File.GetPath().substr(0, 197) + "...: expected an object\n");
}
