// The cost of the lean per character and frame: a world of N leaning characters that move and
// turn, each world frame the component ticks, then the timers; beside it the floor, the same lean
// arithmetic written inline over a plain array of structs, with no framework. The world and the
// floor of one size are timed together, in blocks of frames that take turns (PairedRuns.h); the
// other crowd benchmarks time one world frame an iteration.

#include "AllocationCounter.h"
#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "LeaningComponentBase.h"
#include "Math/MathUtility.h"
#include "PairedRuns.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float FrameDelta = 1.f / 60.f;
constexpr double MeshHeight = -90.0;
constexpr double MeshYaw = -90.0;

// How character I of a crowd moves, the same in the world and in the floor: a fixed velocity
// (300 to 600), a steady turn (-2 to 2 degrees a frame), a control direction a little beside the
// start; every eighth one stands, so that its updates take the idle path.
struct FWalk
{
    double StartYaw;
    double TurnPerFrame;
    double ControlYaw;
    double Speed;
    bool bStanding;
};

FWalk WalkOf(const int32 I)
{
    return FWalk{double((I * 37) % 360 - 180), 0.5 * double((I * 7) % 9 - 4),
                 double((I * 37) % 360 - 180) + 2.0 * double((I * 13) % 7), 300.0 + 75.0 * double(I % 5),
                 I % 8 == 7};
}

// The yaw after one frame of turning, kept in (-180, 180].
double TurnedYaw(double Yaw, const double Turn)
{
    Yaw += Turn;
    if (Yaw > 180.0)
    {
        Yaw -= 360.0;
    }
    else if (Yaw <= -180.0)
    {
        Yaw += 360.0;
    }
    return Yaw;
}

// ---------------------------------------------------------------------------------------------
// The world: N characters, each with a controller and a leaning component.

class FCrowdWorld
{
public:
    explicit FCrowdWorld(const int32 Num) : NumCharacters(Num)
    {
        const auto Start = std::chrono::steady_clock::now();
        World = UWorld::CreateWorld(FName("Crowd"));
        Walkers.reserve(size_t(Num));
        for (int32 I = 0; I < Num; ++I)
        {
            const FWalk Walk = WalkOf(I);
            const std::string Suffix = std::to_string(I);
            // Named by index, so that each walker's name tells its walk.
            ACharacter* Character =
                World->SpawnActor<ACharacter>(ACharacter::StaticClass(), FName("Walker_" + Suffix));
            AController* Controller =
                World->SpawnActor<AController>(AController::StaticClass(), FName("Will_" + Suffix));
            Controller->SetControlRotation(FRotator(0.0, Walk.ControlYaw, 0.0));
            Character->SetController(Controller);
            USceneComponent* Root = Character->GetRootComponent();
            Root->SetRelativeRotation_Direct(FRotator(0.0, Walk.StartYaw, 0.0));
            USkeletalMeshComponent* Mesh = Character->GetMesh();
            Mesh->SetRelativeLocation(FVector(0.0, 0.0, MeshHeight));
            Mesh->SetRelativeRotation_Direct(FRotator(0.0, MeshYaw, 0.0));
            UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
            Movement->Velocity = FVector(Walk.Speed, 0.0, 0.0);
            Movement->Acceleration = Walk.bStanding ? FVector::ZeroVector : FVector(1.0, 0.0, 0.0);
            ULeaningComponentBase* Leaning = NewObject<ULeaningComponentBase>(
                Character, ULeaningComponentBase::StaticClass(), FName("Leaning"));
            Leaning->RegisterComponent();
            Walkers.push_back(FWalker{Root, Mesh, Leaning, Walk.StartYaw, Walk.TurnPerFrame});
        }
        // The first frame fires the components' 0.01 s set-up timers: every one is initialised
        // before any measured frame.
        World->BeginPlay();
        World->Tick(LEVELTICK_All, FrameDelta);
        SetUpSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }

    ~FCrowdWorld()
    {
        World->DestroyWorld();
        CollectGarbage();
    }

    FCrowdWorld(const FCrowdWorld&) = delete;
    FCrowdWorld& operator=(const FCrowdWorld&) = delete;

    bool AllInitialized() const
    {
        for (const FWalker& Walker : Walkers)
        {
            if (!Walker.Leaning->bLeanInitialized)
            {
                return false;
            }
        }
        return true;
    }

    void SetLeaningTicks(const bool bEnabled)
    {
        for (const FWalker& Walker : Walkers)
        {
            Walker.Leaning->SetComponentTickEnabled(bEnabled);
        }
    }

    // The game's movement: every character turns by its rate.
    void Drive()
    {
        for (FWalker& Walker : Walkers)
        {
            Walker.Yaw = TurnedYaw(Walker.Yaw, Walker.TurnPerFrame);
            Walker.Root->SetRelativeRotation_Direct(FRotator(0.0, Walker.Yaw, 0.0));
        }
    }

    void Frame()
    {
        Drive();
        World->Tick(LEVELTICK_All, FrameDelta);
    }

    struct FWalker
    {
        USceneComponent* Root;
        USkeletalMeshComponent* Mesh;
        ULeaningComponentBase* Leaning;
        double Yaw;
        double TurnPerFrame;
    };

    const int32 NumCharacters;
    double SetUpSeconds = 0.0;
    UWorld* World = nullptr;
    std::vector<FWalker> Walkers;
};

// One crowd a size, made on first use and kept (from one repetition and one benchmark to the
// next) until the process ends, which does not collect it (BenchMain.cpp).
FCrowdWorld& CrowdOf(const int32 Num)
{
    static std::map<int32, std::unique_ptr<FCrowdWorld>>* Crowds =
        new std::map<int32, std::unique_ptr<FCrowdWorld>>();
    std::unique_ptr<FCrowdWorld>& Crowd = (*Crowds)[Num];
    if (!Crowd)
    {
        Crowd = std::make_unique<FCrowdWorld>(Num);
    }
    return *Crowd;
}

// ---------------------------------------------------------------------------------------------
// The floor: what the update reads and writes, one plain struct a character, and the same
// arithmetic, in the same precision and order, written out inline.

struct FFloorCharacter
{
    // What the world holds: the actor's and the control rotation, the movement, the mesh.
    double ActorPitch, ActorYaw, ActorRoll;
    double ControlPitch, ControlYaw;
    double VelocityX, VelocityY, VelocityZ;
    double AccelerationX, AccelerationY, AccelerationZ;
    float MaxWalkSpeed;
    double MeshX, MeshY, MeshZ;
    double MeshPitch, MeshYaw, MeshRoll;
    double TurnPerFrame;
    // Tuning.
    float LeanIntensity, LeanLimit, MovingSpeed, UprightSpeed;
    bool bAngleCalculation;
    // Lean state.
    double CurrentPitch, CurrentYaw, CurrentRoll;
    double PreviousPitch, PreviousYaw, PreviousRoll;
    float AccelerationMagnitude, SmoothedTurnInput, LeanFadeAlpha, LeanAngle, OverallAnglePrecise;
    int32 OverallAngle;
};

inline double FloorNormalizeAxis(const double Angle)
{
    double Result = std::fmod(Angle, 360.0);
    if (Result < 0.0)
    {
        Result += 360.0;
    }
    if (Result > 180.0)
    {
        Result -= 360.0;
    }
    return Result;
}

inline double FloorInterpTo(const double Current, const double Target, const double DeltaTime,
                            const double Speed)
{
    if (Speed <= 0.0)
    {
        return Target;
    }
    const double Distance = Target - Current;
    if (Distance * Distance < double(1.e-8f))
    {
        return Target;
    }
    const double Alpha = DeltaTime * Speed;
    return Current + Distance * (Alpha < 0.0 ? 0.0 : (Alpha < 1.0 ? Alpha : 1.0));
}

// The mesh keeps its rotation when no axis would move by more than 1e-4 degrees.
inline void FloorSetMeshRotation(FFloorCharacter& C, const double Pitch, const double Yaw, const double Roll)
{
    constexpr double Tolerance = double(1.e-4f);
    if (std::abs(FloorNormalizeAxis(Pitch - C.MeshPitch)) <= Tolerance &&
        std::abs(FloorNormalizeAxis(Yaw - C.MeshYaw)) <= Tolerance &&
        std::abs(FloorNormalizeAxis(Roll - C.MeshRoll)) <= Tolerance)
    {
        return;
    }
    C.MeshPitch = Pitch;
    C.MeshYaw = Yaw;
    C.MeshRoll = Roll;
}

inline float FloorOverallAngle(const FFloorCharacter& C)
{
    constexpr double Reach = 1500.0;
    constexpr double DegToRad = PI / 180.0;
    const double ControlPitch = C.ControlPitch * DegToRad;
    const double ControlYaw = C.ControlYaw * DegToRad;
    const double ControlX = std::cos(ControlPitch) * std::cos(ControlYaw);
    const double ControlY = std::cos(ControlPitch) * std::sin(ControlYaw);
    const double ActorPitch = C.ActorPitch * DegToRad;
    const double ActorYaw = C.ActorYaw * DegToRad;
    const double ForwardX = std::cos(ActorPitch) * std::cos(ActorYaw);
    const double ForwardY = std::cos(ActorPitch) * std::sin(ActorYaw);
    const double AX = C.MeshX + Reach * ControlX;
    const double AY = C.MeshY + Reach * ControlY;
    const double BX = C.MeshX + Reach * ForwardX;
    const double BY = C.MeshY + Reach * ForwardY;
    const double Z = C.MeshZ;
    const float Dot = float(AX * BX + AY * BY + Z * Z);
    const float SizeSquaredA = float(AX * AX + AY * AY + Z * Z);
    const float SizeSquaredB = float(BX * BX + BY * BY + Z * Z);
    const double Cosine = double(Dot / std::sqrt(SizeSquaredA * SizeSquaredB));
    const double Clamped = (std::isnan(Cosine) || Cosine < -1.0) ? -1.0 : (Cosine <= 1.0 ? Cosine : 1.0);
    return float(std::acos(Clamped) * 57.29577951308232);
}

inline void FloorUpdate(FFloorCharacter& C, const float DeltaTime, const float WorldDeltaSeconds)
{
    C.AccelerationMagnitude =
        float(std::sqrt(C.AccelerationX * C.AccelerationX + C.AccelerationY * C.AccelerationY +
                        C.AccelerationZ * C.AccelerationZ));
    if (C.bAngleCalculation)
    {
        C.OverallAnglePrecise = FloorOverallAngle(C);
        C.OverallAngle = int32(C.OverallAnglePrecise);
    }
    C.CurrentPitch = C.ActorPitch;
    C.CurrentYaw = C.ActorYaw;
    C.CurrentRoll = C.ActorRoll;

    if (!(C.AccelerationMagnitude > 0.f))
    {
        // Idle: ease the pitch back to upright.
        const float Pitch = float(C.MeshPitch);
        const float NewPitch =
            float(FloorInterpTo(double(Pitch), 0.0, double(DeltaTime), double(C.UprightSpeed)));
        FloorSetMeshRotation(C, double(NewPitch), double(float(C.MeshYaw)), double(float(C.MeshRoll)));
        C.SmoothedTurnInput = Pitch;
        return;
    }

    const double SpeedSquared =
        C.VelocityX * C.VelocityX + C.VelocityY * C.VelocityY + C.VelocityZ * C.VelocityZ;
    const double ReferenceYaw = SpeedSquared > 10000.0 ? C.PreviousYaw : C.CurrentYaw;
    const double DeltaYaw = FloorNormalizeAxis(ReferenceYaw - C.CurrentYaw);
    float TurnInput = float(DeltaYaw / double(DeltaTime)) * 0.14285715f;
    if (!std::isfinite(TurnInput))
    {
        TurnInput = 0.f;
    }
    if (C.bAngleCalculation && C.OverallAngle > 2)
    {
        const float Speed = float(std::sqrt(SpeedSquared));
        if (std::abs(double(Speed) - double(C.MaxWalkSpeed)) > 100.0)
        {
            TurnInput = 0.f;
        }
    }
    C.SmoothedTurnInput = float(FloorInterpTo(double(C.SmoothedTurnInput), double(TurnInput),
                                              double(DeltaTime), double(C.MovingSpeed)));
    C.LeanFadeAlpha = float(FloorInterpTo(double(C.LeanFadeAlpha), 1.0, double(WorldDeltaSeconds), 1.0));
    C.PreviousPitch = C.CurrentPitch;
    C.PreviousYaw = C.CurrentYaw;
    C.PreviousRoll = C.CurrentRoll;

    const float Divisor = C.LeanIntensity >= 1.5f ? C.LeanIntensity : 1.5f;
    const float Unclamped = -(C.SmoothedTurnInput / Divisor);
    const float Clamped =
        Unclamped < -C.LeanLimit ? -C.LeanLimit : (Unclamped < C.LeanLimit ? Unclamped : C.LeanLimit);
    C.LeanAngle = Clamped * C.LeanFadeAlpha;
    FloorSetMeshRotation(C, double(C.LeanAngle), double(float(C.MeshYaw)), double(float(C.MeshRoll)));
}

// The floor's crowd, in the state the world's is in after its set-up frame.
std::vector<FFloorCharacter> MakeFloorCrowd(const int32 Num)
{
    std::vector<FFloorCharacter> Crowd(static_cast<size_t>(Num));
    for (int32 I = 0; I < Num; ++I)
    {
        const FWalk Walk = WalkOf(I);
        FFloorCharacter& C = Crowd[size_t(I)];
        std::memset(&C, 0, sizeof(C));
        C.ActorYaw = Walk.StartYaw;
        C.ControlYaw = Walk.ControlYaw;
        C.VelocityX = Walk.Speed;
        C.AccelerationX = Walk.bStanding ? 0.0 : 1.0;
        C.MaxWalkSpeed = 600.f;
        C.MeshZ = MeshHeight;
        C.MeshYaw = MeshYaw;
        C.TurnPerFrame = Walk.TurnPerFrame;
        C.LeanIntensity = 3.0f;
        C.LeanLimit = 35.0f;
        C.MovingSpeed = 5.24f;
        C.UprightSpeed = 17.5f;
        C.bAngleCalculation = true;
        C.CurrentYaw = Walk.StartYaw;
        C.AccelerationMagnitude = float(C.AccelerationX);
    }
    return Crowd;
}

void FloorFrame(std::vector<FFloorCharacter>& Crowd)
{
    for (FFloorCharacter& C : Crowd)
    {
        C.ActorYaw = TurnedYaw(C.ActorYaw, C.TurnPerFrame);
    }
    for (FFloorCharacter& C : Crowd)
    {
        FloorUpdate(C, FrameDelta, FrameDelta);
    }
}

template <typename T> bool SameBits(const T A, const T B)
{
    return std::memcmp(&A, &B, sizeof(T)) == 0;
}

// The floor is only a floor if it computes what the component computes: a few hundred frames of
// a small crowd must leave both with the same state, to the bit.
bool FloorMatchesComponent()
{
    constexpr int32 Num = 64;
    constexpr int32 Frames = 300;
    FCrowdWorld Crowd(Num);
    std::vector<FFloorCharacter> Floor = MakeFloorCrowd(Num);
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        Crowd.Frame();
        FloorFrame(Floor);
    }
    for (int32 I = 0; I < Num; ++I)
    {
        const ULeaningComponentBase& L = *Crowd.Walkers[size_t(I)].Leaning;
        const FRotator Mesh = Crowd.Walkers[size_t(I)].Mesh->GetRelativeRotation();
        const FFloorCharacter& C = Floor[size_t(I)];
        if (!SameBits(L.LeanAngle, C.LeanAngle) || !SameBits(L.SmoothedTurnInput, C.SmoothedTurnInput) ||
            !SameBits(L.LeanFadeAlpha, C.LeanFadeAlpha) ||
            !SameBits(L.OverallAnglePrecise, C.OverallAnglePrecise) || L.OverallAngle != C.OverallAngle ||
            !SameBits(Mesh.Pitch, C.MeshPitch) || !SameBits(Mesh.Yaw, C.MeshYaw) ||
            !SameBits(Mesh.Roll, C.MeshRoll))
        {
            return false;
        }
    }
    return true;
}

void ReportPerCharacterFrame(benchmark::State& State, const int32 Num, const uint64_t Allocations)
{
    const double CharacterFrames = double(State.iterations()) * double(Num);
    // Seconds per character and frame (shown in ns).
    State.counters["per_char_frame"] = benchmark::Counter(
        double(Num), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    State.counters["allocs_per_char_frame"] = double(Allocations) / CharacterFrames;
    State.counters["allocs_per_frame"] = double(Allocations) / double(State.iterations());
}

// ---------------------------------------------------------------------------------------------

// How long one call of a crowd comparison runs its frames, and how long a side's block of frames
// lasts before the other side's turn.
constexpr double TurnsSeconds = 0.6;
constexpr double BlockSeconds = 0.025;

struct FCrowdTurns
{
    // Per side: seconds per character-frame, and allocations per character-frame.
    std::array<double, 2> PerCharFrame{};
    std::array<double, 2> AllocationsPerCharFrame{};
};

// The world's frames (ours) and the floor's (theirs) in blocks that take turns, the order
// alternating, for TurnsSeconds. The first frame of a block is not timed: it warms the caches
// again after the other side's block, so that each side is timed in the steady state it has when
// its frames follow one another.
template <typename TWorldFrame, typename TFloorFrame>
FCrowdTurns TimeCrowdByTurns(const int32 Num, TWorldFrame&& WorldFrame, TFloorFrame&& FloorFrameOnce)
{
    using FClock = std::chrono::steady_clock;
    const auto RunFrames = [&](const size_t Side, const int64_t Frames)
    {
        for (int64_t Frame = 0; Frame < Frames; ++Frame)
        {
            Side == Ours ? WorldFrame() : FloorFrameOnce();
        }
    };
    // Frames a block: as many as took BlockSeconds in a first, untimed block.
    std::array<int64_t, 2> BlockFrames{};
    for (size_t Side = 0; Side < 2; ++Side)
    {
        const FClock::time_point Start = FClock::now();
        do
        {
            RunFrames(Side, 1);
            ++BlockFrames[Side];
        } while (std::chrono::duration<double>(FClock::now() - Start).count() < BlockSeconds);
    }
    std::array<double, 2> Seconds{};
    std::array<double, 2> Frames{};
    std::array<double, 2> Allocations{};
    const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(
                                                            std::chrono::duration<double>(TurnsSeconds));
    size_t Turn = 0;
    do
    {
        for (size_t Step = 0; Step < 2; ++Step)
        {
            const size_t Side = (Turn + Step) % 2;
            RunFrames(Side, 1);
            const FAllocationScope BlockAllocations;
            const FClock::time_point Start = FClock::now();
            RunFrames(Side, BlockFrames[Side]);
            Seconds[Side] += std::chrono::duration<double>(FClock::now() - Start).count();
            Allocations[Side] += double(BlockAllocations.Count());
            Frames[Side] += double(BlockFrames[Side]);
        }
        ++Turn;
    } while (FClock::now() < Deadline);
    FCrowdTurns Turns;
    for (size_t Side = 0; Side < 2; ++Side)
    {
        Turns.PerCharFrame[Side] = Seconds[Side] / (Frames[Side] * double(Num));
        Turns.AllocationsPerCharFrame[Side] = Allocations[Side] / (Frames[Side] * double(Num));
    }
    return Turns;
}

// The world frame (ours) and the floor (theirs) of one crowd size, timed together (PairedRuns.h).
void CrowdComparison(benchmark::State& State, const ESide Side)
{
    static const bool bMatches = FloorMatchesComponent();
    if (!bMatches)
    {
        State.SkipWithError("the floor does not compute what the component computes");
        return;
    }
    const int32 Num = int32(State.range(0));
    FCrowdWorld& Crowd = CrowdOf(Num);
    if (!Crowd.AllInitialized())
    {
        State.SkipWithError("a component did not initialise");
        return;
    }
    static std::map<int32, FPairedRuns> RunsBySize;
    std::vector<FFloorCharacter> Floor = MakeFloorCrowd(Num);
    FCrowdTurns Turns;
    for (auto _ : State)
    {
        Turns = TimeCrowdByTurns(
            Num, [&Crowd]() { Crowd.Frame(); },
            [&Floor]()
            {
                FloorFrame(Floor);
                benchmark::ClobberMemory();
            });
    }
    // Seconds per character and frame (shown in ns).
    State.counters["per_char_frame"] = RunsBySize[Num].Report(Side, Turns.PerCharFrame);
    State.counters["allocs_per_char_frame"] = Turns.AllocationsPerCharFrame[Side];
    State.counters["allocs_per_frame"] = Turns.AllocationsPerCharFrame[Side] * double(Num);
}

void BM_LeaningCrowdWorldFrame(benchmark::State& State)
{
    CrowdComparison(State, Ours);
    State.counters["set_up_s"] = CrowdOf(int32(State.range(0))).SetUpSeconds;
}

void BM_LeaningCrowdFloor(benchmark::State& State)
{
    CrowdComparison(State, Theirs);
}

// What the world frame costs besides the lean: the same crowd and movement, the leaning
// components' ticks switched off (the world still walks them).
void BM_CrowdWorldFrameLeaningOff(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    FCrowdWorld& Crowd = CrowdOf(Num);
    Crowd.SetLeaningTicks(false);
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Crowd.Frame();
    }
    ReportPerCharacterFrame(State, Num, Allocations.Count());
    Crowd.SetLeaningTicks(true);
}

// The movement alone, which every world frame above includes.
void BM_CrowdDriveOnly(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    FCrowdWorld& Crowd = CrowdOf(Num);
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Crowd.Drive();
        benchmark::ClobberMemory();
    }
    ReportPerCharacterFrame(State, Num, Allocations.Count());
}

// Building a crowd (spawning, registering, the first frame) and destroying and collecting it: not
// part of any frame, but what a level of that size costs to load and unload.
void BM_CrowdSetUpAndTearDown(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    double TearDownSeconds = 0.0;
    for (auto _ : State)
    {
        auto Crowd = std::make_unique<FCrowdWorld>(Num);
        const auto Start = std::chrono::steady_clock::now();
        Crowd.reset();
        TearDownSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
    State.counters["tear_down_s"] = TearDownSeconds / double(State.iterations());
    State.counters["per_char"] = benchmark::Counter(
        double(Num), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CrowdSizes(benchmark::internal::Benchmark* Benchmark)
{
    for (const int64_t Num : {1, 100, 1000, 10000, 100000})
    {
        Benchmark->Arg(Num);
    }
    Benchmark->ArgName("characters")->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(BM_LeaningCrowdWorldFrame)->Apply(CrowdSizes);
BENCHMARK(BM_LeaningCrowdFloor)->Apply(CrowdSizes);
BENCHMARK(BM_CrowdWorldFrameLeaningOff)->Apply(CrowdSizes);
BENCHMARK(BM_CrowdDriveOnly)->Apply(CrowdSizes);
BENCHMARK(BM_CrowdSetUpAndTearDown)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->ArgName("characters")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
