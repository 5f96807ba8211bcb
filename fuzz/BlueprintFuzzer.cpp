// Drives a world of leaning characters through a sequence decoded from the fuzzer's bytes: frames
// with any delta, the component's Blueprint functions called through ProcessEvent with any
// arguments, edits of its editable properties, motion, destruction of the mesh, the movement, the
// character or the component at any point, and the function library's calls with any transforms and
// null, valid or destroyed objects. The module is reached the way content reaches it: its class,
// functions and properties are found by name and driven through reflection; its header serves only
// the checks, which read the component's plain state.
//
// Besides the sanitizers, these must hold after every step whatever the input; a broken one stops
// the run with a message:
// - OverallAngle is OverallAnglePrecise truncated, whenever that is finite and fits an int32;
// - a tuning value set at once reads back bit for bit right after the call;
// - a getter changes no byte of the component;
// - a frame of finite delta (zero and subnormal ones too) leaves a finite smoothed turn input
//   finite, unless the smoothing speed or the mesh's pitch it blends with is not finite;
// - no frame writes into a component that is destroyed but not yet collected (its ticks and timers
//   are over), and collection frees every destroyed component; a timer calling into a freed one is
//   a use after free.
//
// Bounds that keep one input short without hiding a fault:
// - at most MaxSteps steps;
// - none on frame deltas: the timer manager calls a looping timer at most a fixed number of times
//   an update, so a long frame after a tiny one costs a bounded amount of work;
// - arrays get at most MaxArrayNum entries, maps at most MaxMapNum pairs.

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/ReferenceSkeleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "LeaningComponentBase.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Modules/ModuleManager.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BaseStructure.h"
#include "UObject/BoolProperty.h"
#include "UObject/Class.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ObjectPtr.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructOnScope.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr int MaxSteps = 256;
constexpr int MaxArrayNum = 300;
constexpr int MaxMapNum = 8;
constexpr int MaxActors = 4;

// The trap is what makes libFuzzer treat the run as a crash and keep the input. It skips the
// normal shutdown of the streams, hence the flush before it.
[[noreturn]] void Fail(const char* What)
{
    std::fprintf(stderr, "fuzz-blueprint: invariant broken: %s\n", What);
    std::fflush(stderr);
    __builtin_trap();
}

// Unlike assert, this stays in force in builds that define NDEBUG.
void Check(const bool bHolds, const char* What)
{
    if (!bHolds)
    {
        Fail(What);
    }
}

// Everything the fuzzer reaches by name, found once per process.
struct FReflection
{
    // StartEngine fills these once and every later input reuses them, so they have to stay valid
    // through the collections each run makes.
    UClass* Leaning = nullptr;
    UClass* Library = nullptr;
    // The class's default object, on which CallLibrary calls the library's functions, so no
    // instance is needed.
    UObject* LibraryObject = nullptr;

    UFunction* GetLeanAngle = nullptr;
    UFunction* GetOverallAngle = nullptr;
    UFunction* GetOverallAnglePrecise = nullptr;
    UFunction* GetPreciseLeanAngle = nullptr;
    UFunction* SetNewLeanIntensity = nullptr;
    UFunction* SetNewLeanInterpolation = nullptr;
    UFunction* SetNewLeanLimit = nullptr;
    UFunction* ToggleActivation = nullptr;
    std::vector<UFunction*> LeaningFunctions;
    std::vector<UFunction*> LibraryFunctions;

    FProperty* LeanIntensity = nullptr;
    FProperty* LeanLimit = nullptr;
    std::vector<FProperty*> Editable;
};

FReflection Reflection;

// Prints the name itself, since Fail takes only a fixed text. Callers can use the result without a
// null test.
UFunction* FindFunction(UClass* Class, const char* Name)
{
    UFunction* Function = Class->FindFunctionByName(FName(Name));
    if (!Function)
    {
        std::fprintf(stderr, "fuzz-blueprint: no reflected function %s\n", Name);
        Fail("the modules' reflected functions are missing");
    }
    return Function;
}

// The order matters: registrations are processed first, then the game modules are loaded, and only
// then are classes, functions and properties looked up by name. Anything missing stops the process
// before the first input, so the steps use Reflection without testing it again.
void StartEngine()
{
    ProcessNewlyLoadedObjects();
    for (const char* Module : {"D100AdaviduRidoDizurOzudoza", "TVK_Scratch"})
    {
        Check(FModuleManager::Get().LoadModule(FName(Module)) != nullptr, "a game module does not load");
    }
    FReflection& R = Reflection;
    R.Leaning = FindReflectedClass(FName("LeaningComponentBase"));
    R.Library = FindReflectedClass(FName("TVKScratchBPFuncLib"));
    // SpawnLeaningActor creates this class through NewObject<UActorComponent>, which is right only
    // if the class derives from it.
    Check(R.Leaning && R.Leaning->IsChildOf(UActorComponent::StaticClass()) && R.Library,
          "the game's modules are not registered");
    R.LibraryObject = R.Library->GetDefaultObject();
    Check(R.LibraryObject != nullptr, "the library has no default object");

    R.GetLeanAngle = FindFunction(R.Leaning, "GetLeanAngle");
    R.GetOverallAngle = FindFunction(R.Leaning, "GetOverallAngle");
    R.GetOverallAnglePrecise = FindFunction(R.Leaning, "GetOverallAnglePrecise");
    R.GetPreciseLeanAngle = FindFunction(R.Leaning, "GetPreciseLeanAngle");
    R.SetNewLeanIntensity = FindFunction(R.Leaning, "SetNewLeanIntensity");
    R.SetNewLeanInterpolation = FindFunction(R.Leaning, "SetNewLeanInterpolation");
    R.SetNewLeanLimit = FindFunction(R.Leaning, "SetNewLeanLimit");
    R.ToggleActivation = FindFunction(R.Leaning, "ToggleActivation");
    // CallLeaning picks by position. Adding, removing or reordering entries changes what the bytes
    // of a saved input do; the same goes for the other lists and for the cases of RunStep.
    R.LeaningFunctions = {R.GetLeanAngle,        R.GetOverallAngle,     R.GetOverallAnglePrecise,
                          R.GetPreciseLeanAngle, R.SetNewLeanIntensity, R.SetNewLeanInterpolation,
                          R.SetNewLeanLimit,     R.ToggleActivation};
    for (const char* Name :
         {"AddSkeletalMeshComponent", "GetComponentSpaceTransformRefPose", "InverseTransformPosition",
          "InverseTransformRotation", "TransformPosition", "TransformRotation"})
    {
        R.LibraryFunctions.push_back(FindFunction(R.Library, Name));
    }
    // The first two names must stay in front, because LeanIntensity and LeanLimit are taken from
    // positions 0 and 1 below.
    for (const char* Name : {"LeanIntensity", "LeanLimit_inDegree", "ComponentActivation",
                             "LeanInterpolationSpeed", "DebugView", "AngleCalculation"})
    {
        FProperty* Property = R.Leaning->FindPropertyByName(FName(Name));
        if (!Property)
        {
            std::fprintf(stderr, "fuzz-blueprint: no reflected property %s\n", Name);
            Fail("the leaning component's reflected properties are missing");
        }
        R.Editable.push_back(Property);
    }
    R.LeanIntensity = R.Editable[0];
    R.LeanLimit = R.Editable[1];
    // CallLeaning compares these values as four raw bytes, which only fits a float.
    Check(CastField<FFloatProperty>(R.LeanIntensity) && CastField<FFloatProperty>(R.LeanLimit),
          "the tuning values are not float properties");
}

// Values that tend to break numeric code, then whatever the bytes say.
constexpr uint32_t SpecialFloatBits[] = {
    0x00000000, // 0
    0x80000000, // -0
    0x3c888889, // 1/60
    0x3c800000, // 1/64
    0x3c23d70a, // 0.01
    0x3e4ccccd, // 0.2
    0x3dcccccd, // 0.1
    0x3f800000, // 1
    0x40c00000, // 6
    0x42000000, // 32
    0x420c0000, // 35
    0x40200000, // 2.5
    0x40600000, // 3.5
    0x3effffff, // the largest float below 0.5
    0x43340000, // 180
    0xc3340000, // -180
    0xbc888889, // -1/60
    0x00000001, // the smallest subnormal
    0x00400000, // a subnormal
    0x00800000, // the smallest normal
    0x322bcc77, // 1e-8
    0x7149f2ca, // 1e30
    0x7f7fffff, // the largest float
    0xff7fffff, // the lowest float
    0x4f000000, // 2^31
    0xcf000000, // -2^31
    0x7f800000, // infinity
    0xff800000, // -infinity
    0x7fc00000, // quiet NaN
    0xffc00000, // negative quiet NaN
    0x7fa00000, // signalling NaN
};

// The pool is small so that names meet: bones take theirs from it, duplicates included, and the
// name arguments of calls come from the same eleven.
const char* const NamePool[] = {"None",        "Mesh",   "root",    "pelvis", "spine_01",
                                "head",        "hand_r", "Leaning", "Tag",    "CollisionCylinder",
                                "CharMoveComp"};

// Turns bytes into values and has no failure path: once the bytes run out, the provider gives the
// lowest value of an integer range and false for a bool. Float() then takes case 0 and its first
// entry, 0; Transform() gives the identity and Name() gives "None". The provider is held by
// reference and must outlive the decoder.
class FDecoder
{
public:
    explicit FDecoder(FuzzedDataProvider& InData) : Data(InData) {}

    bool Bool() { return Data.ConsumeBool(); }
    uint8_t Byte() { return Data.ConsumeIntegral<uint8_t>(); }
    int Int(const int Low, const int High) { return Data.ConsumeIntegralInRange<int>(Low, High); }
    bool Empty() const { return Data.remaining_bytes() == 0; }

    float Float()
    {
        switch (Int(0, 3))
        {
        case 0:
            return std::bit_cast<float>(SpecialFloatBits[Int(0, int(std::size(SpecialFloatBits)) - 1)]);
        case 1:
            return std::bit_cast<float>(Data.ConsumeIntegral<uint32_t>());
        case 2:
            // Quarter steps from -100 to 100, exact in binary, so different draws can give equal
            // values.
            return float(Int(-400, 400)) * 0.25f;
        default:
            return Data.ConsumeFloatingPointInRange<float>(-1000.f, 1000.f);
        }
    }

    double Double()
    {
        switch (Int(0, 2))
        {
        case 0:
            return double(Float());
        case 1:
            return std::bit_cast<double>(Data.ConsumeIntegral<uint64_t>());
        default:
            // Half steps from -360 to 360, which include exact quarter, half and full turns when
            // used as degrees.
            return double(Int(-720, 720)) * 0.5;
        }
    }

    FVector Vector() { return FVector(Double(), Double(), Double()); }
    FRotator Rotator() { return FRotator(Double(), Double(), Double()); }
    FQuat Quat()
    {
        if (Bool())
        {
            // A unit rotation, the usual case.
            return FRotator(Double(), Double(), Double()).Quaternion();
        }
        // Four unrelated numbers: the length need not be 1 and may be zero or not finite.
        return FQuat(Double(), Double(), Double(), Double());
    }
    FTransform Transform()
    {
        if (Int(0, 3) == 0)
        {
            return FTransform::Identity;
        }
        // Half of these keep a scale of one; the others can have zero, negative or non-finite
        // scales.
        return FTransform(Quat(), Vector(), Bool() ? FVector::OneVector : Vector());
    }
    FName Name() { return FName(NamePool[Int(0, int(std::size(NamePool)) - 1)]); }

private:
    FuzzedDataProvider& Data;
};

// True while the object, or an outer of it, is flagged for destruction: the next collection frees it.
bool IsDestroyed(const UObject* Object)
{
    // A leaning component has its actor as outer, so destroying the actor counts for the component
    // even while the component's own flag is clear. Null gives false.
    for (; Object; Object = Object->GetOuter())
    {
        if (Object->IsGarbage())
        {
            return true;
        }
    }
    return false;
}

// The component's bytes, and the elements of its arrays, which live outside the object. Kept in
// fixed buffers: this is taken around every getter call, and heap blocks are slow under the
// sanitizers.
class FComponentState
{
public:
    explicit FComponentState(const UObject* Component) : Component(Component)
    {
        // Copies raw memory, so the comparison works on bits: a NaN equals itself, and 0 differs
        // from -0. Members that are not reflected properties are covered as far as they lie within
        // this size.
        Append(Component, size_t(Component->GetClass()->GetPropertiesSize()));
        for (FProperty* Property : Component->GetClass()->GetProperties())
        {
            if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
            {
                FScriptArrayHelper Helper(Array,
                                          Array->ContainerPtrToValuePtr(const_cast<UObject*>(Component)));
                const int32 Num = Helper.Num();
                Append(&Num, sizeof(Num));
                // An empty array has no element 0 to point at.
                if (Num > 0)
                {
                    Append(Helper.GetRawPtr(0), size_t(Num) * size_t(Array->Inner->ElementSize));
                }
            }
        }
    }

    bool operator==(const FComponentState& Other) const
    {
        // The sizes are compared first because the buffer past Size is never written; memcmp reads
        // only the part both snapshots filled.
        return Component == Other.Component && Size == Other.Size &&
               std::memcmp(Bytes, Other.Bytes, Size) == 0;
    }

private:
    void Append(const void* Data, const size_t Count)
    {
        // Size never exceeds the buffer, so the subtraction cannot wrap, which Size + Count could.
        // With 8000 bytes used, a block of 192 still fits and one of 193 stops the run.
        Check(Count <= sizeof(Bytes) - Size, "a component too large for the fuzzer's snapshot");
        std::memcpy(Bytes + Size, Data, Count);
        Size += Count;
    }

    const UObject* Component;
    size_t Size = 0;
    // Has to hold the object and its arrays together; an array of 300 floats alone takes 1200
    // bytes. Raise it if the component outgrows it.
    uint8_t Bytes[8192];
};

struct FLeaner
{
    // Get() still returns a component that is destroyed but not collected and must return null
    // after the collection; the code tells the three states apart by this together with
    // IsDestroyed.
    TObjectPtr<UActorComponent> Component;
};

// One input from start to end. SetUp builds a world, each step decodes and performs one action,
// CheckAll reads every component after it, and TearDown requires that nothing is left, so the next
// input starts clean. Objects may vanish at any step, so lasting references are held as TObjectPtr
// and tested before use.
class FFuzzRun
{
public:
    explicit FFuzzRun(FuzzedDataProvider& Data) : D(Data) {}

    void Run()
    {
        SetUp();
        CheckAll();
        // Without the test for remaining bytes, an exhausted input would go on with frames of
        // delta 0 up to MaxSteps, since every draw then gives its lowest value.
        for (int Step = 0; Step < MaxSteps && !D.Empty(); ++Step)
        {
            RunStep();
            CheckAll();
        }
        TearDown();
    }

private:
    void SetUp()
    {
        // One value in eight leaves GEngine null, so the component is also run without an engine
        // to post its messages to.
        if (D.Int(0, 7) != 0)
        {
            GEngine = NewObject<UEngine>(nullptr, UEngine::StaticClass(), FName("FuzzEngine"), RF_Transient);
        }
        World = UWorld::CreateWorld(FName("FuzzWorld"), true);
        Check(World != nullptr, "no world");
        Remember(World);

        const int NumMeshes = D.Int(0, 2);
        for (int Index = 0; Index < NumMeshes; ++Index)
        {
            USkeletalMesh* Asset = NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass());
            const int NumBones = D.Int(0, 6);
            for (int Bone = 0; Bone < NumBones; ++Bone)
            {
                // The parent may be out of order on purpose of the range: -2 is no valid index, -1
                // means no parent, and Bone itself is the bone being added. Only 0 to Bone - 1
                // name a bone that already exists.
                Asset->GetRefSkeleton().AddBone(D.Name(), D.Int(-2, Bone), D.Transform());
            }
            Assets.push_back(Asset);
            Remember(Asset);
        }

        const int NumActors = D.Int(1, MaxActors);
        for (int Index = 0; Index < NumActors; ++Index)
        {
            SpawnLeaningActor();
        }
        // If play does not begin here, the default case of RunStep can begin it later, so frames
        // and calls before it are covered too.
        if (D.Bool())
        {
            World->BeginPlay();
        }
    }

    void SpawnLeaningActor()
    {
        AActor* Actor = nullptr;
        // Four in five are characters. The rest are plain actors, perhaps without a root, on which
        // the component finds no character mesh, movement or controller.
        if (D.Int(0, 4) != 0)
        {
            ACharacter* Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass());
            Check(Character != nullptr, "no character");
            Actor = Character;
            Remember(Character->GetRootComponent());
            Remember(Character->GetMesh());
            Remember(Character->GetCharacterMovement());
            if (D.Int(0, 3) != 0)
            {
                AController* Controller = World->SpawnActor<AController>(AController::StaticClass());
                Character->SetController(Controller);
                Remember(Controller);
            }
            // The test for an empty list has to come first: a range from 0 to -1 makes the
            // provider abort.
            if (!Assets.empty() && D.Bool())
            {
                Character->GetMesh()->SetSkeletalMesh(Assets[size_t(D.Int(0, int(Assets.size()) - 1))]);
            }
        }
        else
        {
            Actor = World->SpawnActor<AActor>(AActor::StaticClass());
            Check(Actor != nullptr, "no actor");
            if (D.Bool())
            {
                USceneComponent* Root =
                    NewObject<USceneComponent>(Actor, USceneComponent::StaticClass(), FName("Root"));
                Actor->SetRootComponent(Root);
                Root->RegisterComponent();
                Remember(Root);
            }
        }
        Remember(Actor);
        Actors.push_back(Actor);

        UActorComponent* Component = NewObject<UActorComponent>(Actor, Reflection.Leaning, FName("Leaning"));
        Check(Component != nullptr, "no leaning component");
        Component->RegisterComponent();
        Remember(Component);
        FLeaner Leaner;
        Leaner.Component = Component;
        Leaners.push_back(Leaner);
    }

    void TearDown()
    {
        // One collection after both the world and the engine are marked must free everything;
        // Known is read only after it. The engine is created outside the world, so destroying the
        // world does not cover it.
        World->DestroyWorld();
        if (GEngine)
        {
            GEngine->MarkAsGarbage();
        }
        CollectGarbage();
        // The next input may run without an engine and must not find the pointer to the freed one.
        GEngine = nullptr;
        for (const TObjectPtr<UObject>& Object : Known)
        {
            Check(Object.Get() == nullptr, "an object of the world outlived it");
        }
    }

    // Null is skipped, so callers can pass on a part or a result that may be missing.
    void Remember(UObject* Object)
    {
        if (Object)
        {
            Known.push_back(Object);
        }
    }

    void RunStep()
    {
        // Frames and component calls have two cases each. The default starts play once and is a
        // further frame after that, so roughly three steps in ten are frames in a world that has
        // begun play.
        switch (D.Int(0, 9))
        {
        case 0:
        case 1:
            Frame();
            break;
        case 2:
        case 3:
            CallLeaning();
            break;
        case 4:
            EditProperty();
            break;
        case 5:
            Move();
            break;
        case 6:
            Destroy();
            break;
        case 7:
            CallLibrary();
            break;
        case 8:
            Collect();
            break;
        default:
            if (!World->HasBegunPlay())
            {
                World->BeginPlay();
            }
            else
            {
                Frame();
            }
            break;
        }
    }

    // ---- frames

    void Frame()
    {
        // Can be negative, infinite or NaN. Only the check on the turn input depends on a finite
        // delta; the one on destroyed components holds for all.
        const float Delta = D.Float();
        // One frame in four skips the collection, so destroyed components can lie through several
        // frames and be watched in each.
        const bool bCollect = D.Int(0, 3) != 0;
        // What the frame must leave alone: the components destroyed but not collected yet. Nothing
        // is freed during a frame, so the pointers hold.
        std::vector<std::pair<const UActorComponent*, FComponentState>> Destroyed;
        for (const FLeaner& Leaner : Leaners)
        {
            const UActorComponent* Component = Leaner.Component.Get();
            if (Component && IsDestroyed(Component))
            {
                Destroyed.emplace_back(Component, FComponentState(Component));
            }
        }
        // Chosen before the tick, because the promise depends on the values the frame starts from.
        // For an infinite or NaN delta the list is empty and nothing is checked.
        const std::vector<const ULeaningComponentBase*> Finite =
            std::isfinite(Delta) ? WithFiniteTurnInput() : std::vector<const ULeaningComponentBase*>();
        World->Tick(LEVELTICK_All, Delta);
        for (const auto& [Component, State] : Destroyed)
        {
            Check(State == FComponentState(Component),
                  "a frame wrote into a destroyed component (a tick or a timer ran on it)");
        }
        for (const ULeaningComponentBase* Component : Finite)
        {
            Check(std::isfinite(Component->SmoothedTurnInput),
                  "a frame of finite delta made the smoothed turn input non-finite");
        }
        if (GEngine)
        {
            GEngine->DrainMessages();
        }
        // Has to come after both loops above: they read through raw pointers that a collection
        // would free.
        if (bCollect)
        {
            Collect();
        }
    }

    // The live components whose smoothed turn input a frame of any finite delta, zero and
    // subnormal ones included, must leave finite: it is finite, and so are what the update blends
    // it with, the smoothing speed and the mesh's pitch as a float.
    std::vector<const ULeaningComponentBase*> WithFiniteTurnInput() const
    {
        std::vector<const ULeaningComponentBase*> Result;
        for (const FLeaner& Leaner : Leaners)
        {
            const UActorComponent* Component = Leaner.Component.Get();
            // The class was found by name and the pointer is typed as UActorComponent, so IsA has
            // to succeed before the static_cast below is valid.
            if (!Component || IsDestroyed(Component) || !Component->IsA(ULeaningComponentBase::StaticClass()))
            {
                continue;
            }
            const auto* Leaning = static_cast<const ULeaningComponentBase*>(Component);
            const TArray<float>& Speeds = Leaning->LeanInterpolationSpeed;
            const USkeletalMeshComponent* Mesh = Leaning->OwnerMesh.Get();
            // Only the first speed matters, and an empty list or a missing mesh leaves nothing to
            // blend that could be non-finite. The pitch is tested after the cast: 1e300 is finite
            // as a double but becomes infinite as a float.
            if (std::isfinite(Leaning->SmoothedTurnInput) && (Speeds.IsEmpty() || std::isfinite(Speeds[0])) &&
                (!Mesh || std::isfinite(float(Mesh->GetRelativeRotation().Pitch))))
            {
                Result.push_back(Leaning);
            }
        }
        return Result;
    }

    void Collect()
    {
        // Noted before the collection, since afterwards Get() is null and no longer tells which
        // components were destroyed. The pointers into Leaners hold because the vector grows only
        // in SetUp.
        std::vector<const FLeaner*> Doomed;
        for (const FLeaner& Leaner : Leaners)
        {
            if (const UActorComponent* Component = Leaner.Component.Get();
                Component && IsDestroyed(Component))
            {
                Doomed.push_back(&Leaner);
            }
        }
        CollectGarbage();
        for (const FLeaner* Leaner : Doomed)
        {
            Check(Leaner->Component.Get() == nullptr, "collection left a destroyed component alive");
        }
    }

    // ---- the component's Blueprint functions

    FLeaner* PickLeaner()
    {
        // Includes components that are destroyed but not collected, so calls and edits reach those
        // as well.
        std::vector<FLeaner*> Live;
        for (FLeaner& Leaner : Leaners)
        {
            if (Leaner.Component.Get())
            {
                Live.push_back(&Leaner);
            }
        }
        // Returns before the draw, which would otherwise ask for a number from an empty range.
        if (Live.empty())
        {
            return nullptr;
        }
        return Live[size_t(D.Int(0, int(Live.size()) - 1))];
    }

    void CallLeaning()
    {
        FLeaner* Leaner = PickLeaner();
        const int Which = D.Int(0, int(Reflection.LeaningFunctions.size()) - 1);
        if (!Leaner)
        {
            return;
        }
        UActorComponent* Component = Leaner->Component.Get();
        UFunction* Function = Reflection.LeaningFunctions[size_t(Which)];
        // Builds the parameter block for the function and destroys it at the end of the scope;
        // Block must not be used after that.
        FStructOnScope Parms(Function);
        uint8_t* Block = Parms.GetStructMemory();
        FillParameters(Function, Block);

        // Functions flagged as pure are the ones held to changing nothing; they are done after the
        // comparison.
        if (Function->HasAnyFunctionFlags(FUNC_BlueprintPure))
        {
            const FComponentState Before(Component);
            Component->ProcessEvent(Function, Block);
            Check(Before == FComponentState(Component), "a getter changed the component's state");
            return;
        }

        const bool bSetsValue =
            Function == Reflection.SetNewLeanIntensity || Function == Reflection.SetNewLeanLimit;
        // The flag and the new value are read before the call, because the function is handed the
        // same block and could write to it.
        bool bSmoothed = false;
        uint32_t NewValueBits = 0;
        if (bSetsValue)
        {
            const FStructProperty* Smooth =
                CastField<FStructProperty>(Function->FindPropertyByName(FName("SmoothInterpolation")));
            const FProperty* NewValue = Function->FindPropertyByName(
                FName(Function == Reflection.SetNewLeanIntensity ? "NewLeanIntensity" : "NewLeanLimit"));
            Check(Smooth && CastField<FFloatProperty>(NewValue), "a tuning setter's parameters are missing");
            const FBoolProperty* Flag =
                CastField<FBoolProperty>(Smooth->Struct->FindPropertyByName(FName("SmoothInterpolation")));
            Check(Flag != nullptr, "SmoothParams has no SmoothInterpolation member");
            // Two steps from the inside out: first the struct's place in the parameter block, then
            // the flag's place in that struct. The parameter and its member share the name
            // SmoothInterpolation.
            bSmoothed =
                Flag->GetPropertyValue(Flag->ContainerPtrToValuePtr(Smooth->ContainerPtrToValuePtr(Block)));
            // Kept as bits and not as a float, so a NaN can be compared too and -0 is told apart
            // from 0.
            std::memcpy(&NewValueBits, NewValue->ContainerPtrToValuePtr(Block), sizeof(NewValueBits));
        }

        Component->ProcessEvent(Function, Block);

        // A smoothed change reaches its value over later frames, so there is nothing to compare
        // yet.
        if (bSetsValue && !bSmoothed)
        {
            const FProperty* Value =
                Function == Reflection.SetNewLeanIntensity ? Reflection.LeanIntensity : Reflection.LeanLimit;
            Check(std::memcmp(Value->ContainerPtrToValuePtr(Component), &NewValueBits,
                              sizeof(NewValueBits)) == 0,
                  "a value set at once does not read back bit for bit");
        }
    }

    // Every parameter but the return value gets a value from the bytes.
    void FillParameters(const UFunction* Function, uint8_t* Block)
    {
        for (FProperty* Property : Function->GetProperties())
        {
            // The return value is the function's to write; it keeps what the block was built with
            // until the call.
            if (!Property->HasAnyPropertyFlags(CPF_ReturnParm))
            {
                FillValue(Property, Property->ContainerPtrToValuePtr(Block));
            }
        }
    }

    // Picks the decoder by the property's kind and calls itself again for members of structs,
    // elements of arrays and pairs of maps. It overwrites a value that must already be
    // constructed. An unknown kind stops the run, so a parameter of a new type cannot go unfilled
    // without notice.
    void FillValue(const FProperty* Property, void* Value)
    {
        if (CastField<FFloatProperty>(Property))
        {
            const float F = D.Float();
            std::memcpy(Value, &F, sizeof(F));
        }
        else if (CastField<FDoubleProperty>(Property))
        {
            const double F = D.Double();
            std::memcpy(Value, &F, sizeof(F));
        }
        else if (CastField<FIntProperty>(Property))
        {
            const int32 I = D.Int(std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
            std::memcpy(Value, &I, sizeof(I));
        }
        else if (CastField<FByteProperty>(Property))
        {
            *static_cast<uint8_t*>(Value) = D.Byte();
        }
        else if (CastField<FBoolProperty>(Property))
        {
            FBoolProperty::SetPropertyValue(Value, D.Bool());
        }
        else if (CastField<FNameProperty>(Property))
        {
            FNameProperty::SetPropertyValue(Value, D.Name());
        }
        else if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
        {
            Object->SetObjectPropertyValue(Value, PickObject(Object->PropertyClass));
        }
        else if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
        {
            FillStruct(Struct->Struct, Value);
        }
        else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
        {
            FillArray(Array, Value);
        }
        else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
        {
            FillMap(Map, Value);
        }
        else
        {
            Fail("a parameter or property of a kind the fuzzer does not know");
        }
    }

    void FillStruct(const UScriptStruct* Struct, void* Value)
    {
        // The four math types are decoded whole, which gives unit quaternions and identity
        // transforms their share; member by member these would hardly occur. Other structs are
        // filled through their reflected members.
        if (Struct == TBaseStructure<FVector>::Get())
        {
            *static_cast<FVector*>(Value) = D.Vector();
        }
        else if (Struct == TBaseStructure<FRotator>::Get())
        {
            *static_cast<FRotator*>(Value) = D.Rotator();
        }
        else if (Struct == TBaseStructure<FQuat>::Get())
        {
            *static_cast<FQuat*>(Value) = D.Quat();
        }
        else if (Struct == TBaseStructure<FTransform>::Get())
        {
            *static_cast<FTransform*>(Value) = D.Transform();
        }
        else
        {
            for (FProperty* Member : Struct->GetProperties())
            {
                FillValue(Member, Member->ContainerPtrToValuePtr(Value));
            }
        }
    }

    void FillArray(const FArrayProperty* Array, void* Value)
    {
        FScriptArrayHelper Helper(Array, Value);
        // Lengths 0, 1 and 2 have cases of their own, and case 3 gives 3 to 300. Two cases in six
        // keep the present length: that of the last edit for a component's property, the initial
        // one for a new parameter block.
        switch (D.Int(0, 5))
        {
        case 0:
            Helper.Resize(0);
            break;
        case 1:
            Helper.Resize(1);
            break;
        case 2:
            Helper.Resize(2);
            break;
        case 3:
            Helper.Resize(D.Int(3, MaxArrayNum));
            break;
        default:
            break; // the length it has
        }
        // Kept elements are overwritten as well, so no old value survives an edit.
        for (int32 Index = 0; Index < Helper.Num(); ++Index)
        {
            FillValue(Array->Inner, Helper.GetRawPtr(Index));
        }
    }

    void FillMap(const FMapProperty* Map, void* Value)
    {
        FScriptMapHelper Helper(Map, Value);
        // An edited map may still hold the pairs of an earlier edit.
        Helper.EmptyValues();
        const int NumPairs = D.Int(0, MaxMapNum);
        for (int Pair = 0; Pair < NumPairs; ++Pair)
        {
            // Key and value are built outside the map and handed over as a pair, since a key must
            // have its value before it can be placed. Both temporaries end with this pass. Keys
            // may repeat, so the map can end up with fewer than NumPairs pairs.
            FTemporaryValue Key(Map->KeyProp);
            FTemporaryValue Element(Map->ValueProp);
            FillValue(Map->KeyProp, Key.Get());
            FillValue(Map->ValueProp, Element.Get());
            Helper.AddPair(Key.Get(), Element.Get());
        }
    }

    // One value of a property's type, constructed and destroyed through the property.
    class FTemporaryValue
    {
    public:
        explicit FTemporaryValue(const FProperty* InProperty) : Property(InProperty)
        {
            // Checked before the value is constructed, which would otherwise write past Storage or
            // at a wrong alignment.
            Check(Property->GetSize() <= int32(sizeof(Storage)) &&
                      Property->GetMinAlignment() <= int32(alignof(std::max_align_t)),
                  "a map element too large for the fuzzer");
            Property->InitializeValue(Storage);
        }
        ~FTemporaryValue() { Property->DestroyValue(Storage); }
        void* Get() { return Storage; }

    private:
        const FProperty* Property;
        alignas(std::max_align_t) unsigned char Storage[128];
    };

    // Null, or any object of the class that still exists, destroyed ones included.
    UObject* PickObject(const UClass* Class)
    {
        std::vector<UObject*> Candidates;
        // The range is the member Known; the loop variable of the same name hides it only inside
        // the body.
        for (const TObjectPtr<UObject>& Known : Known)
        {
            UObject* Object = Known.Get();
            if (Object && Object->IsA(Class))
            {
                Candidates.push_back(Object);
            }
        }
        // The upper end stands for null. With two candidates, 0 and 1 pick an object and 2 gives
        // null; with none, the only draw is 0, which is null too.
        const int Pick = D.Int(0, int(Candidates.size()));
        return Pick < int(Candidates.size()) ? Candidates[size_t(Pick)] : nullptr;
    }

    // ---- editor values

    void EditProperty()
    {
        FLeaner* Leaner = PickLeaner();
        const int Which = D.Int(0, int(Reflection.Editable.size()) - 1);
        if (!Leaner)
        {
            return;
        }
        const FProperty* Property = Reflection.Editable[size_t(Which)];
        // Writes straight into the component's memory, without a setter or any notice to it. The
        // component has to cope with any float or array length it finds there on its next update.
        FillValue(Property, Property->ContainerPtrToValuePtr(Leaner->Component.Get()));
    }

    // ---- motion

    AActor* PickActor()
    {
        // Like PickLeaner, this still offers actors that are destroyed but not collected, and
        // gives null without a draw when none exist.
        std::vector<AActor*> Live;
        for (const TObjectPtr<AActor>& Actor : Actors)
        {
            if (AActor* Object = Actor.Get())
            {
                Live.push_back(Object);
            }
        }
        return Live.empty() ? nullptr : Live[size_t(D.Int(0, int(Live.size()) - 1))];
    }

    void Move()
    {
        AActor* Actor = PickActor();
        const int What = D.Int(0, 9);
        if (!Actor)
        {
            return;
        }
        ACharacter* Character = Cast<ACharacter>(Actor);
        USceneComponent* Root = Actor->GetRootComponent();
        // A plain actor has neither of these, and a character's own may be gone after Destroy.
        // Each case below tests the part it needs and does nothing if it is missing.
        UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
        USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
        switch (What)
        {
        case 0:
            if (Root)
            {
                Root->SetRelativeRotation(D.Rotator());
            }
            break;
        case 1:
            if (Root)
            {
                FRotator Rotation = Root->GetRelativeRotation();
                // Changes the yaw alone and keeps pitch and roll. Half the time it is a turn from
                // the present yaw, brought back into one circle, so 170 + 20 becomes -170;
                // otherwise any double is stored as it is.
                Rotation.Yaw = D.Bool() ? FRotator::NormalizeAxis(Rotation.Yaw + D.Double()) : D.Double();
                Root->SetRelativeRotation(Rotation);
            }
            break;
        case 2:
            if (Movement)
            {
                Movement->Velocity = D.Vector();
            }
            break;
        case 3:
            if (Movement)
            {
                Movement->Acceleration = D.Vector();
            }
            break;
        case 4:
            if (Character)
            {
                if (AController* Controller = Character->GetController())
                {
                    Controller->SetControlRotation(D.Rotator());
                }
            }
            break;
        case 5:
            if (Mesh)
            {
                Mesh->SetRelativeRotation(D.Rotator());
            }
            break;
        case 6:
            if (Mesh)
            {
                Mesh->SetRelativeLocation(D.Vector());
            }
            break;
        case 7:
            if (Movement)
            {
                Movement->MaxWalkSpeed = D.Float();
            }
            break;
        case 8:
            if (Root)
            {
                // The flag and the velocity are drawn separately, so a velocity is also set on a
                // root that does not simulate.
                Root->SetSimulatePhysics(D.Bool());
                Root->SetPhysicsLinearVelocity(D.Vector());
            }
            break;
        default:
            if (Mesh)
            {
                // May set null or an asset already marked for destruction, as PickObject offers
                // both.
                Mesh->SetSkeletalMesh(Cast<USkeletalMesh>(PickObject(USkeletalMesh::StaticClass())));
            }
            break;
        }
    }

    // ---- destruction

    void Destroy()
    {
        AActor* Actor = PickActor();
        const int What = D.Int(0, 6);
        // One time in four the object is left uncollected, so the following steps meet it in its
        // destroyed state.
        const bool bCollectNow = D.Int(0, 3) != 0;
        if (!Actor)
        {
            return;
        }
        ACharacter* Character = Cast<ACharacter>(Actor);
        switch (What)
        {
        case 0:
            if (Character && Character->GetMesh())
            {
                // In Unreal the argument says whether attached children move up to the parent;
                // both ways are tried.
                Character->GetMesh()->DestroyComponent(D.Bool());
            }
            break;
        case 1:
            if (Character && Character->GetCharacterMovement())
            {
                Character->GetCharacterMovement()->DestroyComponent();
            }
            break;
        case 2:
            Actor->Destroy();
            break;
        case 3:
            if (UActorComponent* Leaning = Actor->FindComponentByClass(Reflection.Leaning))
            {
                Leaning->DestroyComponent();
            }
            break;
        case 4:
            if (Character && Character->GetController())
            {
                Character->GetController()->Destroy();
            }
            break;
        case 5:
            if (UObject* Asset = PickObject(USkeletalMesh::StaticClass()))
            {
                // Marks the asset alone, while mesh components may still be using it, so later
                // steps and the collection run with such references around.
                Asset->MarkAsGarbage();
            }
            break;
        default:
            // Takes any skeletal mesh component in Known: one the library added or a character's
            // own mesh, destroyed ones included.
            if (USkeletalMeshComponent* Added =
                    Cast<USkeletalMeshComponent>(PickObject(USkeletalMeshComponent::StaticClass())))
            {
                Added->DestroyComponent();
            }
            break;
        }
        if (bCollectNow)
        {
            Collect();
        }
    }

    // ---- the function library

    void CallLibrary()
    {
        UFunction* Function =
            Reflection.LibraryFunctions[size_t(D.Int(0, int(Reflection.LibraryFunctions.size()) - 1))];
        FStructOnScope Parms(Function);
        uint8_t* Block = Parms.GetStructMemory();
        // Object arguments come from Known, so the library meets null, live and destroyed actors,
        // components and assets in any mix.
        FillParameters(Function, Block);
        Reflection.LibraryObject->ProcessEvent(Function, Block);
        if (const FObjectProperty* Result = CastField<FObjectProperty>(Function->GetReturnProperty()))
        {
            // A returned object joins Known: later calls can attach to it, Destroy can remove it,
            // and TearDown checks that it is freed. It is read here while Parms still owns the
            // block.
            Remember(Result->GetObjectPropertyValue(Result->ContainerPtrToValuePtr(Block)));
        }
    }

    // ---- invariants after every step

    void CheckAll()
    {
        // Covers every component not yet collected, so the getters also run on destroyed ones.
        for (const FLeaner& Leaner : Leaners)
        {
            if (UActorComponent* Component = Leaner.Component.Get())
            {
                CheckOverallAngle(Component);
            }
        }
    }

    // The getters' results; the caller checks that the state did not change.
    template <typename T> T CallGetter(UObject* Component, UFunction* Getter)
    {
        const FProperty* Result = Getter->GetReturnProperty();
        // Guards the copy below, which reads sizeof(T) bytes from the return value's place.
        Check(Result && Result->GetSize() == int32(sizeof(T)), "a getter's return value is not as expected");
        FStructOnScope Parms(Getter);
        Component->ProcessEvent(Getter, Parms.GetStructMemory());
        T Value;
        std::memcpy(&Value, Result->ContainerPtrToValuePtr(Parms.GetStructMemory()), sizeof(T));
        return Value;
    }

    void CheckOverallAngle(UObject* Component)
    {
        const FComponentState Before(Component);
        const int32 Whole = CallGetter<int32>(Component, Reflection.GetOverallAngle);
        const float Precise = CallGetter<float>(Component, Reflection.GetOverallAnglePrecise);
        // The lower bound is -2^31 and counts as inside; the upper is 2^31 and does not, because
        // the largest int32 has no exact float. Outside these bounds the cast is undefined in C++.
        // Inside, 89.79 gives 89 and -0.5 gives 0.
        if (std::isfinite(Precise) && Precise >= -2147483648.f && Precise < 2147483648.f)
        {
            Check(Whole == static_cast<int32>(Precise), "OverallAngle is not OverallAnglePrecise truncated");
        }
        // The results are dropped; these calls only give the comparison below two more getters to
        // cover.
        CallGetter<int32>(Component, Reflection.GetLeanAngle);
        CallGetter<float>(Component, Reflection.GetPreciseLeanAngle);
        Check(Before == FComponentState(Component), "a getter changed the component's state");
    }

    FDecoder D;
    UWorld* World = nullptr;
    // Raw pointers, which is enough because they are used only during SetUp, before any
    // collection. Later steps reach the assets through Known.
    std::vector<USkeletalMesh*> Assets;
    std::vector<TObjectPtr<AActor>> Actors;
    std::vector<FLeaner> Leaners;
    // Every object made for this input, to hand out as arguments and to check that none outlives it.
    std::vector<TObjectPtr<UObject>> Known;
};
} // namespace

// libFuzzer calls this once before the first input, so the modules are loaded and searched a
// single time for the process.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size)
{
    // Has to outlive the run, whose decoder keeps a reference to it.
    FuzzedDataProvider Data(Bytes, Size);
    FFuzzRun(Data).Run();
    // Zero lets libFuzzer keep the input in its corpus if it reached new code.
    return 0;
}
