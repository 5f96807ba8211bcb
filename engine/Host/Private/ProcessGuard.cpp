#include "ProcessGuard.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace GameHost
{
namespace
{
// Read by the handlers, which may run at any moment: the name is complete before the descriptor
// is set, and the descriptor is cleared before the name changes.
volatile std::sig_atomic_t GPendingDirectory = -1;
char GPendingName[MaxPendingNameBytes + 1];

void RemovePendingTemporaryFile()
{
    const int Directory = GPendingDirectory;
    if (Directory >= 0)
    {
        ::unlinkat(Directory, GPendingName, 0);
    }
}

// The disposition is back to the default on entry (SA_RESETHAND), and the signal stays blocked
// until the handler returns: raising it again ends the process by it.
void OnTerminatingSignal(int Signal)
{
    RemovePendingTemporaryFile();
    ::raise(Signal);
}

void OnOutOfMemory()
{
    RemovePendingTemporaryFile();
    static const char Line[] = "game-host: out of memory\n";
    [[maybe_unused]] const ssize_t Written = ::write(STDERR_FILENO, Line, sizeof(Line) - 1);
    ::_exit(1);
}
// An exception nothing catches: the process still aborts, without the file.
void OnTerminate()
{
    RemovePendingTemporaryFile();
    std::abort();
}
} // namespace

void InstallProcessGuards()
{
    std::set_new_handler(OnOutOfMemory);
    std::set_terminate(OnTerminate);
    constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (const int Signal : Signals)
    {
        struct sigaction Previous;
        if (::sigaction(Signal, nullptr, &Previous) == 0 && Previous.sa_handler == SIG_IGN)
        {
            continue;
        }
        struct sigaction Action;
        std::memset(&Action, 0, sizeof(Action));
        Action.sa_handler = OnTerminatingSignal;
        Action.sa_flags = SA_RESETHAND;
        // One handler at a time: a second signal waits for the first to end the process.
        sigemptyset(&Action.sa_mask);
        for (const int Blocked : Signals)
        {
            sigaddset(&Action.sa_mask, Blocked);
        }
        ::sigaction(Signal, &Action, nullptr);
    }
}

void SetPendingTemporaryFile(int DirectoryDescriptor, const char* Name)
{
    GPendingDirectory = -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::strncpy(GPendingName, Name, MaxPendingNameBytes);
    GPendingName[MaxPendingNameBytes] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    GPendingDirectory = DirectoryDescriptor;
}

void ClearPendingTemporaryFile()
{
    GPendingDirectory = -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
} // namespace GameHost
