/*
 * Provides an output stream over a file descriptor and settles how the target is opened and
 * finished. The constructor chooses between writing in place and writing to a temporary file; in
 * both cases text passes through the descriptor buffer, which remembers the first write error for
 * Commit to report. While a temporary file is pending, its name is held both here and by the
 * process guard, and the two are set and cleared together. What was not committed is dropped by
 * the destructor.
 */
#include "TraceFile.h"

#include "ProcessGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace GameHost
{
namespace
{
// As many links as the system follows in one path.
constexpr int MaxLinkHops = 40;
constexpr int MaxNameAttempts = 100;
constexpr const char* TemporaryPrefix = ".gh-";
constexpr size_t RandomCharacters = 10;

std::string SystemError(int Code)
{
    return std::strerror(Code);
}

// The path at which Path's chain of symbolic links ends: a file that is no link, or nothing.
bool FollowLinks(const std::string& Path, std::string& Final, struct stat& Status, bool& bExists,
                 std::string& Error)
{
    Final = Path;
    for (int Hops = 0;; ++Hops)
    {
        if (::lstat(Final.c_str(), &Status) != 0)
        {
            bExists = false;
            // A missing file is no error: the path, perhaps the end of a dangling link, is where
            // the new file will be made.
            if (errno == ENOENT)
            {
                return true;
            }
            Error = SystemError(errno);
            return false;
        }
        bExists = true;
        if (!S_ISLNK(Status.st_mode))
        {
            return true;
        }
        // Tested only once another link is found, so 40 links are followed and the 41st is
        // refused.
        if (Hops == MaxLinkHops)
        {
            Error = SystemError(ELOOP);
            return false;
        }
        // The links of /proc give no length.
        std::vector<char> Link(size_t(Status.st_size > 0 ? Status.st_size : 4095) + 1);
        // readlink cuts a long target without saying so. The buffer therefore has one byte to
        // spare: for a size of 11 it holds 12, a length of 11 is whole, and 12 means the link has
        // grown.
        const ssize_t Length = ::readlink(Final.c_str(), Link.data(), Link.size());
        if (Length < 0 || size_t(Length) >= Link.size())
        {
            Error = Length < 0 ? SystemError(errno) : "the link changed while it was read";
            return false;
        }
        const std::string Target(Link.data(), size_t(Length));
        const size_t Slash = Final.rfind('/');
        // A relative target counts from the link's own folder: "/a/b/link" pointing to "../c"
        // becomes "/a/b/../c". An absolute target replaces the whole path.
        Final = (!Target.empty() && Target[0] == '/') || Slash == std::string::npos
                    ? Target
                    : Final.substr(0, Slash + 1) + Target;
    }
}

std::string RandomName()
{
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device Random;
    std::string Name = TemporaryPrefix;
    for (size_t Index = 0; Index < RandomCharacters; ++Index)
    {
        // The array's size includes the closing zero character, which must not get into a name;
        // taking one off leaves the 62 letters and digits.
        Name += Alphabet[Random() % (sizeof(Alphabet) - 1)];
    }
    return Name;
}
} // namespace

// A stream buffer over a file descriptor; a failed write fails every later one.
class FTraceFile::FDescriptorBuffer final : public std::streambuf
{
public:
    explicit FDescriptorBuffer(int Descriptor) : Descriptor(Descriptor), Storage(1 << 16)
    {
        setp(Storage.data(), Storage.data() + Storage.size());
    }

    int ErrorCode() const { return WriteError; }

protected:
    // Called when the buffer is full. It is written out first, which makes room for the character;
    // an end-of-file argument means there is none to store.
    int overflow(int Character) override
    {
        if (!Drain())
        {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(Character, traits_type::eof()))
        {
            *pptr() = traits_type::to_char_type(Character);
            pbump(1);
        }
        return traits_type::not_eof(Character);
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    // One write may take only part of the data, so the loop goes on from where it stopped, and an
    // interrupted write is tried again. The buffer is emptied even after an error: the rest is
    // lost, but WriteError stays set and later calls fail as well.
    bool Drain()
    {
        const char* Next = pbase();
        while (WriteError == 0 && Next < pptr())
        {
            const ssize_t Written = ::write(Descriptor, Next, size_t(pptr() - Next));
            if (Written < 0 && errno != EINTR)
            {
                WriteError = errno;
            }
            Next += Written > 0 ? Written : 0;
        }
        setp(Storage.data(), Storage.data() + Storage.size());
        return WriteError == 0;
    }

    int Descriptor;
    std::vector<char> Storage;
    int WriteError = 0;
};

FTraceFile::FTraceFile(const std::string& Target) : Stream(nullptr)
{
    struct stat Status;
    // stat follows links, so a link to a device is judged as the device.
    const bool bFound = ::stat(Target.c_str(), &Status) == 0;
    if (bFound && !S_ISREG(Status.st_mode))
    {
        OpenInPlace(Target);
    }
    else
    {
        OpenBeside(Target, bFound ? &Status : nullptr);
    }
    if (IsOpen())
    {
        Buffer = std::make_unique<FDescriptorBuffer>(Descriptor);
        // The stream starts without a buffer and so in a failed state; setting one clears that.
        // Buffer is declared before Stream and thus outlives it.
        Stream.rdbuf(Buffer.get());
    }
}

FTraceFile::~FTraceFile()
{
    if (Descriptor >= 0)
    {
        ::close(Descriptor);
    }
    // Must come before the folder is closed, because the file is removed relative to it.
    RemoveTemporary();
    if (Directory >= 0)
    {
        ::close(Directory);
    }
}

void FTraceFile::OpenInPlace(const std::string& Target)
{
    // There is no O_CREAT, as the target was just found. O_NOCTTY keeps a terminal from becoming
    // the controlling terminal of the process.
    Descriptor = ::open(Target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (Descriptor < 0)
    {
        Error = SystemError(errno);
    }
}

void FTraceFile::OpenBeside(const std::string& Target, const struct stat* Found)
{
    std::string Final;
    struct stat Status;
    bool bExists = false;
    if (!FollowLinks(Target, Final, Status, bExists, Error))
    {
        return;
    }
    // The links must lead to the file the system found (a link of /proc to a deleted file does not).
    if (bool(Found) != bExists ||
        (Found && (Found->st_dev != Status.st_dev || Found->st_ino != Status.st_ino)))
    {
        Error = "cannot follow the links to the file they name";
        return;
    }
    const size_t Slash = Final.rfind('/');
    // "out.txt" gives the folder ".", "/out.txt" gives "/" and "logs/out.txt" gives "logs".
    const std::string Folder = Slash == std::string::npos ? std::string(".")
                               : Slash == 0               ? std::string("/")
                                                          : Final.substr(0, Slash);
    FinalName = Slash == std::string::npos ? Final : Final.substr(Slash + 1);
    // A path that ends in a slash names a folder.
    if (FinalName.empty())
    {
        Error = SystemError(EISDIR);
        return;
    }
    // Later steps name files relative to this descriptor, so they stay in the same folder even if
    // its path is renamed meanwhile.
    Directory = ::open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (Directory < 0)
    {
        Error = SystemError(errno);
        return;
    }
    // Renaming over a file needs rights to the folder only, so the file's own write permission has
    // to be asked for here.
    if (bExists && ::faccessat(Directory, FinalName.c_str(), W_OK, AT_EACCESS) != 0)
    {
        Error = SystemError(errno);
        return;
    }
    for (int Attempt = 0; Attempt < MaxNameAttempts && Descriptor < 0; ++Attempt)
    {
        TemporaryName = RandomName();
        // O_EXCL makes the call fail on a name already in use, and only then is another name
        // tried. When replacing a file, the new one stays private until it gets the old file's
        // bits below; otherwise the umask trims 0666.
        Descriptor = ::openat(Directory, TemporaryName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bExists ? 0600 : 0666);
        if (Descriptor < 0 && errno != EEXIST)
        {
            break;
        }
    }
    if (Descriptor < 0)
    {
        Error = SystemError(errno);
        TemporaryName.clear();
        return;
    }
    SetPendingTemporaryFile(Directory, TemporaryName.c_str());
    if (bExists && ::fchmod(Descriptor, Status.st_mode & 0777) != 0)
    {
        Error = SystemError(errno);
        ::close(Descriptor);
        Descriptor = -1;
        RemoveTemporary();
    }
}

bool FTraceFile::Fail(const std::string& Why)
{
    Error = Why;
    return false;
}

bool FTraceFile::Commit()
{
    // The target was never opened, and Error already holds the reason.
    if (!Buffer)
    {
        return Fail(Error);
    }
    Stream.flush();
    if (Buffer->ErrorCode() != 0 || !Stream)
    {
        // The stream can fail without a system error from the buffer; EIO stands in for it then.
        return Fail(SystemError(Buffer->ErrorCode() != 0 ? Buffer->ErrorCode() : EIO));
    }
    const int Closed = ::close(Descriptor);
    // Reset even if closing failed, so that the destructor does not close the descriptor a second
    // time.
    Descriptor = -1;
    if (Closed != 0)
    {
        return Fail(SystemError(errno));
    }
    if (TemporaryName.empty())
    {
        return true;
    }
    // Both names are in one folder, so the rename swaps the file in one step. If it fails,
    // TemporaryName stays set and the destructor removes the file.
    if (::renameat(Directory, TemporaryName.c_str(), Directory, FinalName.c_str()) != 0)
    {
        return Fail(SystemError(errno));
    }
    ClearPendingTemporaryFile();
    TemporaryName.clear();
    return true;
}

// Does nothing for a target written in place or after a successful Commit, as the name is empty
// then.
void FTraceFile::RemoveTemporary()
{
    if (!TemporaryName.empty())
    {
        ClearPendingTemporaryFile();
        ::unlinkat(Directory, TemporaryName.c_str(), 0);
        TemporaryName.clear();
    }
}
} // namespace GameHost
