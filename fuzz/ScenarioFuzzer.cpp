// Feeds any bytes to game-host as a scenario file. Whatever they are, the host either runs them
// (status 0, nothing on standard error) or rejects them with one line on standard error that names
// the file (status 2); any other status, a crash, a hang or a sanitizer report is a fault.
//
// Scenarios that are valid but take too long to be worth running are skipped before the host sees
// them, as they would only hide faults behind timeouts:
// - more than MaxFrames frames (each frame collects garbage, so even an empty one takes time);
// - more than MaxWork units of estimated work: frames times (actors plus leaning timers times the
//   calls one of them may make in a frame). A looping timer's rate is the frame delta of the call
//   that set it, and in a longer frame it calls its function once per elapsed rate, up to the timer
//   manager's bound; so a tiny delta followed by a large one costs up to that bound a timer and
//   frame.
// Frame counts past the host's own limit are not skipped: the host refuses them at once.

#include "GameHost.h"
#include "HostLimits.h"
#include "TimerManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace
{
constexpr double MaxFrames = 2000.0;
constexpr double MaxWork = double(1 << 22);
// Each leaning component has at most three looping timers: intensity, limit and ease-back.
constexpr double TimersPerLeaningActor = 3.0;

[[noreturn]] void Fail(const char* What, const std::string& Detail)
{
    std::fprintf(stderr, "fuzz-scenario: %s\n%s\n", What, Detail.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

// A stream buffer that takes everything and keeps nothing, so that the trace costs no memory and
// the stream stays good.
class FDiscardBuffer final : public std::streambuf
{
protected:
    int overflow(const int Character) override { return traits_type::not_eof(Character); }
    std::streamsize xsputn(const char*, const std::streamsize Count) override { return Count; }
};

// Positive, finite frame deltas of the scenario, as far as the document shows them.
void CollectDeltas(const nlohmann::ordered_json& Value, double& Smallest, double& Largest)
{
    const auto Note = [&](const nlohmann::ordered_json& Number)
    {
        if (Number.is_number())
        {
            const double Delta = Number.get<double>();
            if (std::isfinite(Delta) && Delta > 0.0)
            {
                Smallest = std::fmin(Smallest, Delta);
                Largest = std::fmax(Largest, Delta);
            }
        }
    };
    if (Value.is_array())
    {
        for (const nlohmann::ordered_json& Element : Value)
        {
            Note(Element);
        }
    }
    else
    {
        Note(Value);
    }
}

// False for a scenario the host would accept but that runs too long to be worth it.
bool IsWorthRunning(const std::string& Text)
{
    const nlohmann::ordered_json Document = nlohmann::ordered_json::parse(Text, nullptr, false);
    if (!Document.is_object())
    {
        return true; // malformed, or not an object: the host rejects it at once
    }
    double Frames = 0.0;
    if (const auto It = Document.find("frames"); It != Document.end() && It->is_number())
    {
        Frames = It->get<double>();
    }
    if (!(Frames <= double(GameHost::MaxFrames)))
    {
        return true; // refused
    }
    if (Frames > MaxFrames)
    {
        return false;
    }
    double Actors = 0.0;
    double LeaningActors = 0.0;
    if (const auto It = Document.find("actors"); It != Document.end() && It->is_array())
    {
        for (const nlohmann::ordered_json& Actor : *It)
        {
            Actors += 1.0;
            if (Actor.is_object() && Actor.contains("leaning"))
            {
                LeaningActors += 1.0;
            }
        }
    }
    double Smallest = INFINITY;
    double Largest = 0.0;
    if (const auto It = Document.find("delta_seconds"); It != Document.end())
    {
        CollectDeltas(*It, Smallest, Largest);
    }
    const double Ratio =
        Largest > 0.0 ? std::fmin(Largest / Smallest, double(FTimerManager::MaxCatchUpCalls)) : 1.0;
    const double Work = Frames * (1.0 + Actors + LeaningActors * TimersPerLeaningActor * Ratio);
    return Work <= MaxWork;
}

std::string ScenarioPath()
{
    return "/tmp/fuzz-scenario-" + std::to_string(::getpid()) + ".json";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Bytes), Size);
    if (!IsWorthRunning(Text))
    {
        return -1; // not kept in the corpus
    }
    const std::string Path = ScenarioPath();
    {
        std::ofstream File(Path, std::ios::binary | std::ios::trunc);
        File.write(Text.data(), std::streamsize(Text.size()));
        if (!File)
        {
            Fail("cannot write the scenario file", Path);
        }
    }

    FDiscardBuffer Discard;
    std::ostream Out(&Discard);
    std::ostringstream Err;
    const int Status = GameHost::RunGameHost({Path}, Out, Err);
    const std::string Error = Err.str();

    if (Status == GameHost::ExitOk)
    {
        if (!Error.empty())
        {
            Fail("a run that succeeded wrote to standard error", Error);
        }
    }
    else if (Status == GameHost::ExitBadInput)
    {
        // One line, naming the file first.
        const bool bOneLine = !Error.empty() && Error.find('\n') == Error.size() - 1;
        if (!bOneLine || Error.rfind(Path + ": ", 0) != 0)
        {
            Fail("bad input without one clear error line naming the file", Error);
        }
    }
    else
    {
        Fail("the host ended with a status other than 0 or 2", std::to_string(Status) + "\n" + Error);
    }
    return 0;
}
