// What --out does to the file system: the target alone changes, whole, and nothing else is written.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace GameHostTests;

namespace
{
const char* const ThreeFrames = R"({"frames": 3, "actors": [{"name": "hero", "leaning": {}}]})";

// Truncates a file that exists and leaves its permission bits alone. The stream is closed on
// return, so the host sees the full text.
void Write(const std::filesystem::path& Path, const std::string& Text)
{
    std::ofstream(Path, std::ios::binary) << Text;
}

mode_t PermissionBits(const std::filesystem::path& Path)
{
    struct stat Status;
    EXPECT_EQ(::stat(Path.c_str(), &Status), 0) << Path;
    // The mask drops the file type and the set-id and sticky bits. The call follows links, so a
    // link gives the bits of its target.
    return Status.st_mode & 0777;
}

// The trace of the three-frame scenario as standard output gets it.
std::string ExpectedTrace()
{
    // Runs the scenario afresh on every call, so comparing with it also relies on equal runs
    // giving equal bytes.
    const FHostRun Run = RunScenarioText(ThreeFrames);
    EXPECT_EQ(Run.Status, 0);
    return Run.Out;
}

// Body's result, computed by a user without privileges: root may write anything, so as root Body
// runs in a child that has become nobody.
int AsUnprivileged(const std::function<int()>& Body)
{
    // An ordinary user is already bound by permissions, so no child is needed.
    if (::geteuid() != 0)
    {
        return Body();
    }
    const pid_t Child = ::fork();
    if (Child == 0)
    {
        // The order matters: after setuid the process no longer has the right to change its
        // groups. The result travels as an exit status, so Body must return 0 to 255; 99 marks a
        // failed drop, apart from the statuses 0, 1 and 2 that these tests expect of the host.
        const bool bDropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(bDropped ? Body() : 99);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // -1 stands for a child ended by a signal, which no expected status equals.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}
} // namespace

TEST(HostOut, DeviceBehindALinkIsWrittenInPlace)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Link = File.GetFolder() / "null";
    // Replacing the file at the end of this link, as is done for regular files, would put a plain
    // file where the device was; as root that could really happen, so the device is checked after
    // the run.
    std::filesystem::create_symlink("/dev/null", Link);
    const FHostRun Run = RunHost({File.GetPath(), "--out", Link.string()});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"null", "scenario.json"}));

    const std::filesystem::path Full = File.GetFolder() / "full";
    // Every write to /dev/full fails for lack of space, which shows that an error while writing in
    // place is reported and not lost.
    std::filesystem::create_symlink("/dev/full", Full);
    const FHostRun Failed = RunHost({File.GetPath(), "--out", Full.string()});
    EXPECT_EQ(Failed.Status, 1);
    EXPECT_EQ(Failed.Err, Full.string() + ": cannot write the trace: No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"full", "null", "scenario.json"}));
}

TEST(HostOut, FifoIsWrittenInPlace)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Fifo = File.GetFolder() / "fifo";
    const std::filesystem::path Received = File.GetFolder() / "received";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // The reader must be running before the host starts, because opening a FIFO for writing waits
    // for a reader.
    const pid_t Reader = ::fork();
    ASSERT_GE(Reader, 0);
    if (Reader == 0)
    {
        std::ifstream In(Fifo, std::ios::binary);
        // Copies until end of file, which comes when the host closes its end.
        std::ofstream(Received, std::ios::binary) << In.rdbuf();
        ::_exit(0);
    }
    const FHostRun Run = RunHost({File.GetPath(), "--out", Fifo.string()});
    int ReaderStatus = 0;
    ::waitpid(Reader, &ReaderStatus, 0);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(std::filesystem::is_fifo(Fifo));
    // The reader has been waited for by now, so its copy is complete.
    EXPECT_EQ(ReadFile(Received), ExpectedTrace());
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"fifo", "received", "scenario.json"}));
}

// A link to /proc/self/fd/N names the open file N: here a pipe, so the trace goes into the pipe.
TEST(HostOut, LinkToAnOpenPipeIsWrittenInPlace)
{
    const FScenarioFile File(ThreeFrames);
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    const std::filesystem::path Link = File.GetFolder() / "out";
    // The link is dangling as a path on disk; it has a meaning only for a process that holds this
    // descriptor open.
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(Pipe[1]), Link);
    // Nothing reads the pipe until the run is over, so the trace has to fit in the pipe's buffer;
    // three rows are short enough, whereas a long run would block here.
    const FHostRun Run = RunHost({File.GetPath(), "--out", Link.string()});
    ::close(Pipe[1]);
    std::string Received;
    char Buffer[4096];
    // Reading ends with 0 only because the write end is closed above; with it still open, the last
    // read would wait forever.
    for (ssize_t Count; (Count = ::read(Pipe[0], Buffer, sizeof(Buffer))) > 0;)
    {
        Received.append(Buffer, size_t(Count));
    }
    ::close(Pipe[0]);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Received, ExpectedTrace());
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"out", "scenario.json"}));
}

// The file at the end of the links is replaced; the links stay, and the new file is made beside
// the file it replaces, with its permission bits.
TEST(HostOut, SymbolicLinksAreFollowedAndKept)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Folder = File.GetFolder();
    std::filesystem::create_directory(Folder / "sub");
    Write(Folder / "sub" / "real.jsonl", "old\n");
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the bits were
    // carried over.
    std::filesystem::permissions(Folder / "sub" / "real.jsonl", std::filesystem::perms(0640));
    // Relative targets count from the folder of the link, so "first" leads through "second" to
    // sub/real.jsonl, two steps away.
    std::filesystem::create_symlink("sub/real.jsonl", Folder / "second");
    std::filesystem::create_symlink("second", Folder / "first");
    // Names a file that does not exist yet; the run has to create it in "sub" and not put a file
    // in place of the link.
    std::filesystem::create_symlink("sub/new.jsonl", Folder / "dangling");

    for (const char* Target : {"first", "dangling"})
    {
        const FHostRun Run = RunHost({File.GetPath(), "--out", (Folder / Target).string()});
        EXPECT_EQ(Run.Status, 0) << Run.Err;
    }
    EXPECT_EQ(std::filesystem::read_symlink(Folder / "first"), "second");
    EXPECT_EQ(std::filesystem::read_symlink(Folder / "second"), "sub/real.jsonl");
    EXPECT_EQ(std::filesystem::read_symlink(Folder / "dangling"), "sub/new.jsonl");
    EXPECT_EQ(ReadFile(Folder / "sub" / "real.jsonl"), ExpectedTrace());
    EXPECT_EQ(ReadFile(Folder / "sub" / "new.jsonl"), ExpectedTrace());
    EXPECT_EQ(PermissionBits(Folder / "sub" / "real.jsonl"), 0640u);
    EXPECT_EQ(FolderEntries(Folder),
              (std::set<std::string>{"dangling", "first", "scenario.json", "second", "sub"}));
    // The temporary file would be made in this folder, so a leftover would show here.
    EXPECT_EQ(FolderEntries(Folder / "sub"), (std::set<std::string>{"new.jsonl", "real.jsonl"}));
}

TEST(HostOut, ReplacedFileKeepsItsPermissionBits)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Trace = File.GetFolder() / "trace.jsonl";
    // The owner can write in all four modes, so the next pass can refill the file. 0755 has
    // execute bits, which a file created in the ordinary way does not get.
    for (const mode_t Mode : {0600u, 0604u, 0640u, 0755u})
    {
        Write(Trace, "old\n");
        ::chmod(Trace.c_str(), Mode);
        const FHostRun Run = RunHost({File.GetPath(), "--out", Trace.string()});
        EXPECT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_EQ(PermissionBits(Trace), Mode);
        EXPECT_EQ(ReadFile(Trace), ExpectedTrace());
    }
    EXPECT_EQ(FolderEntries(File.GetFolder()), (std::set<std::string>{"scenario.json", "trace.jsonl"}));
}

// The temporary file was once named after the target and the process, and opened through links:
// a link planted under that name made the run overwrite the file it named.
TEST(HostOut, LinkPlantedUnderTheOldTemporaryNameIsNotFollowed)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Folder = File.GetFolder();
    Write(Folder / "victim", "precious\n");
    const std::string Planted = "trace.jsonl.tmp." + std::to_string(::getpid());
    std::filesystem::create_symlink("victim", Folder / Planted);
    const FHostRun Run = RunHost({File.GetPath(), "--out", (Folder / "trace.jsonl").string()});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(ReadFile(Folder / "victim"), "precious\n");
    EXPECT_EQ(ReadFile(Folder / "trace.jsonl"), ExpectedTrace());
    // The planted link is still listed: it is neither followed nor removed.
    EXPECT_EQ(FolderEntries(Folder),
              (std::set<std::string>{Planted, "scenario.json", "trace.jsonl", "victim"}));
}

// Refused without a temporary file left, and the file as it was; a writable one is replaced by
// the same user, which shows that the refusals come from the permissions.
TEST(HostOut, TargetTheUserMayNotWriteIsRefused)
{
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Folder = File.GetFolder();
    // Lets the unprivileged user create files beside the targets, so that a refusal can come only
    // from the target or from "closed".
    std::filesystem::permissions(Folder, std::filesystem::perms::all);
    std::filesystem::create_directory(Folder / "closed");
    Write(Folder / "closed" / "trace.jsonl", "old\n");
    ::chmod((Folder / "closed" / "trace.jsonl").c_str(), 0666);
    ::chmod((Folder / "closed").c_str(), 0555);
    Write(Folder / "readonly.jsonl", "old\n");
    ::chmod((Folder / "readonly.jsonl").c_str(), 0444);
    Write(Folder / "open.jsonl", "old\n");
    ::chmod((Folder / "open.jsonl").c_str(), 0666);
    // The first file is read-only in a writable folder, where a rename alone would succeed, so the
    // file's own bits must be respected. The second is writable, but its folder takes no new file.
    // The third allows both.
    const std::pair<const char*, int> Cases[] = {
        {"readonly.jsonl", 1}, {"closed/trace.jsonl", 1}, {"open.jsonl", 0}};
    for (const auto& [Target, Expected] : Cases)
    {
        const std::string Path = (Folder / Target).string();
        // Only the status comes back from the child; the text of the error is checked in
        // RefusalNamesTheReason.
        EXPECT_EQ(AsUnprivileged(
                      [&] {
                          return RunHost({File.GetPath(), "--out", Path}).Status;
                      }),
                  Expected)
            << Target;
    }
    EXPECT_EQ(ReadFile(Folder / "readonly.jsonl"), "old\n");
    EXPECT_EQ(ReadFile(Folder / "closed" / "trace.jsonl"), "old\n");
    EXPECT_EQ(ReadFile(Folder / "open.jsonl"), ExpectedTrace());
    EXPECT_EQ(FolderEntries(Folder),
              (std::set<std::string>{"closed", "open.jsonl", "readonly.jsonl", "scenario.json"}));
    // After this check the folder becomes writable again, since a user other than root cannot
    // delete the contents of a folder without write permission.
    EXPECT_EQ(FolderEntries(Folder / "closed"), (std::set<std::string>{"trace.jsonl"}));
    ::chmod((Folder / "closed").c_str(), 0755);
}

TEST(HostOut, RefusalNamesTheReason)
{
    if (::geteuid() == 0)
    {
        // Skipped rather than run through AsUnprivileged, which would return the status but not
        // the error text compared below.
        GTEST_SKIP() << "root may write any file";
    }
    const FScenarioFile File(ThreeFrames);
    const std::filesystem::path Trace = File.GetFolder() / "trace.jsonl";
    Write(Trace, "old\n");
    ::chmod(Trace.c_str(), 0444);
    const FHostRun Run = RunHost({File.GetPath(), "--out", Trace.string()});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, Trace.string() + ": cannot write the trace: Permission denied\n");
}

// The temporary name does not grow with the target's, so a target whose name fills the system's
// limit can still be written.
TEST(HostOut, LongestTargetNamesAreWritten)
{
    const FScenarioFile File(ThreeFrames);
    // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding a
    // suffix to this target would be refused.
    for (const size_t Length : {size_t(250), size_t(255)})
    {
        const std::filesystem::path Trace = File.GetFolder() / std::string(Length, 't');
        const FHostRun Run = RunHost({File.GetPath(), "--out", Trace.string()});
        EXPECT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_EQ(ReadFile(Trace), ExpectedTrace());
    }
    EXPECT_EQ(FolderEntries(File.GetFolder()),
              (std::set<std::string>{"scenario.json", std::string(250, 't'), std::string(255, 't')}));
}
