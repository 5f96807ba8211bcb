// The game-host program itself, started as a process: how it ends when it is interrupted or runs
// out of memory.
#include "HostLimits.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

using namespace GameHostTests;

namespace
{
// Starts the program with Arguments, its standard output discarded and its standard error in
// ErrFile, its address space limited to AddressSpace bytes unless 0.
pid_t StartProgram(const std::vector<std::string>& Arguments, const std::filesystem::path& ErrFile,
                   rlim_t AddressSpace = 0)
{
    const pid_t Child = ::fork();
    if (Child != 0)
    {
        return Child;
    }
    if (AddressSpace != 0)
    {
        const rlimit Limit{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &Limit);
    }
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    ::dup2(::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    std::vector<char*> Argv{const_cast<char*>(GAME_HOST_PROGRAM)};
    for (const std::string& Argument : Arguments)
    {
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    }
    Argv.push_back(nullptr);
    ::execv(GAME_HOST_PROGRAM, Argv.data());
    ::_exit(127);
}

int WaitFor(pid_t Child)
{
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return Status;
}

// Waits until a temporary trace file in Folder holds some of the trace.
bool WaitForTemporaryFile(const std::filesystem::path& Folder)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < Deadline)
    {
        for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        {
            std::error_code Code;
            if (Entry.path().filename().string().rfind(".gh-", 0) == 0 && Entry.file_size(Code) > 0)
            {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class HostInterrupted : public testing::TestWithParam<int>
{
};
} // namespace

// The run ends by the signal, as interrupted, and the file it was writing is gone.
TEST_P(HostInterrupted, RemovesItsTemporaryFile)
{
    const int Signal = GetParam();
    const FScenarioFile File(R"({"frames": 1000000, "actors": [{"name": "hero", "leaning": {}}]})");
    const std::filesystem::path Folder = File.GetFolder();
    std::ofstream(Folder / "trace.jsonl") << "old\n";
    const pid_t Child =
        StartProgram({File.GetPath(), "--out", (Folder / "trace.jsonl").string()}, Folder / "err");
    const bool bWriting = WaitForTemporaryFile(Folder);
    ::kill(Child, Signal);
    const int Status = WaitFor(Child);
    ASSERT_TRUE(bWriting);
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << Status;
    EXPECT_EQ(ReadFile(Folder / "trace.jsonl"), "old\n");
    EXPECT_EQ(ReadFile(Folder / "err"), "");
    EXPECT_EQ(FolderEntries(Folder), (std::set<std::string>{"err", "scenario.json", "trace.jsonl"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, HostInterrupted, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& Info)
                         { return std::string(sigabbrev_np(Info.param)); });

namespace
{
struct FOutOfMemory
{
    const char* Label;
    std::string Scenario;
    rlim_t AddressSpace;

    friend void PrintTo(const FOutOfMemory& Case, std::ostream* Out) { *Out << Case.Label; }
};

class HostOutOfMemory : public testing::TestWithParam<FOutOfMemory>
{
};

// The largest file of empty strings: its document takes about 30 times its size.
std::string LargestDocument()
{
    std::string Text = R"({"frames": 0, "x": [)";
    while (Text.size() + 8 < GameHost::MaxScenarioBytes)
    {
        Text += "\"\",";
    }
    return Text + "0]}";
}

std::string ManyActors(int Count)
{
    std::string Text = R"({"frames": 1, "actors": [)";
    for (int Index = 0; Index < Count; ++Index)
    {
        Text += (Index ? ", {\"name\": \"a" : "{\"name\": \"a") + std::to_string(Index) + "\"}";
    }
    return Text + "]}";
}
} // namespace

// Wherever memory runs out, the run ends with one line and status 1, never an abort, and leaves
// the target as it was.
TEST_P(HostOutOfMemory, EndsWithOneLine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
    const FOutOfMemory& Case = GetParam();
    const FScenarioFile File(Case.Scenario);
    const std::filesystem::path Folder = File.GetFolder();
    std::ofstream(Folder / "trace.jsonl") << "old\n";
    const int Status = WaitFor(StartProgram({File.GetPath(), "--out", (Folder / "trace.jsonl").string()},
                                            Folder / "err", Case.AddressSpace));
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 1) << Status;
    EXPECT_EQ(ReadFile(Folder / "err"), "game-host: out of memory\n");
    EXPECT_EQ(ReadFile(Folder / "trace.jsonl"), "old\n");
    EXPECT_EQ(FolderEntries(Folder), (std::set<std::string>{"err", "scenario.json", "trace.jsonl"}));
}

INSTANTIATE_TEST_SUITE_P(Places, HostOutOfMemory,
                         testing::ValuesIn(std::vector<FOutOfMemory>{
                             {"InTheDocument", LargestDocument(), rlim_t(512) << 20},
                             {"InTheRun", ManyActors(200'000), rlim_t(256) << 20},
                         }),
                         [](const testing::TestParamInfo<FOutOfMemory>& Info)
                         { return std::string(Info.param.Label); });
