#include "ScenarioFile.h"

#include "HostLimits.h"
#include "ScenarioJson.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GameHost
{
namespace
{
class FFileDescriptor
{
public:
    explicit FFileDescriptor(int Descriptor) : Descriptor(Descriptor) {}
    ~FFileDescriptor()
    {
        if (Descriptor >= 0)
        {
            ::close(Descriptor);
        }
    }
    FFileDescriptor(const FFileDescriptor&) = delete;
    FFileDescriptor& operator=(const FFileDescriptor&) = delete;

    int Get() const { return Descriptor; }

private:
    int Descriptor;
};

[[noreturn]] void Fail(const std::string& Why)
{
    throw FScenarioError("", "cannot read the file: " + Why);
}

[[noreturn]] void FailTooLarge()
{
    Fail("it is larger than " + std::to_string(MaxScenarioBytes >> 20) + " MiB, the most a scenario may be");
}
} // namespace

std::string ReadScenarioFile(const std::string& Path)
{
    const FFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    struct stat Status;
    if (File.Get() < 0 || ::fstat(File.Get(), &Status) != 0)
    {
        Fail(std::strerror(errno));
    }
    if (S_ISDIR(Status.st_mode))
    {
        Fail("it is a directory");
    }
    std::string Text;
    if (S_ISREG(Status.st_mode))
    {
        if (uint64_t(Status.st_size) > MaxScenarioBytes)
        {
            FailTooLarge();
        }
        Text.reserve(size_t(Status.st_size));
    }
    char Buffer[1 << 16];
    for (;;)
    {
        const ssize_t Read = ::read(File.Get(), Buffer, sizeof(Buffer));
        if (Read < 0 && errno == EINTR)
        {
            continue;
        }
        if (Read < 0)
        {
            Fail(std::strerror(errno));
        }
        if (Read == 0)
        {
            return Text;
        }
        if (size_t(Read) > MaxScenarioBytes - Text.size())
        {
            FailTooLarge();
        }
        Text.append(Buffer, size_t(Read));
    }
}
} // namespace GameHost
