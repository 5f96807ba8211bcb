#pragma once

// A small module of the tests' own, "CoreUObjectTestModule", made known to the engine through
// records (ReflectionTestRecords.cpp) the way a game module is.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Math/Transform.h"
#include "Modules/ModuleInterface.h"
#include "Templates/EnumAsByte.h"
#include "UObject/Object.h"

class UScriptStruct;
class UEnum;
class UPackage;
class UFunction;

// Plain, unscoped: registered under its bare enumerator names.
enum ETestMood : uint8
{
    Calm = 0,
    Excited = 1,
};

// Scoped: registered as "ETestColour::Red" and "ETestColour::Green".
enum class ETestColour : uint8
{
    Red = 0,
    Green = 5,
};

// Reflected as "TestSettings"; both members are registered.
struct FTestSettings
{
    bool bSmooth = false;
    float Speed = 6.0f;

    static UScriptStruct* StaticStruct();
    bool operator==(const FTestSettings&) const = default;
};

// Reflected as "TestRawBlock": 48 bytes at 8-byte alignment, no registered member. Value
// initialisation zeroes it; construction without it writes nothing.
struct FTestRawBlock
{
    double Values[6];

    static UScriptStruct* StaticStruct();
};

using FTestTuning = TMap<TEnumAsByte<ETestMood>, float>;

// Reflected as "TestGadget". Its functions remember what they were called with.
class UTestGadget : public UObject
{
    DECLARE_ENGINE_CLASS(UTestGadget, UObject)

public:
    UTestGadget() = default;

    float Speed = 1.5f;
    int32 Count = 3;
    TEnumAsByte<ETestMood> Mood = Calm;
    TArray<float> Weights{0.5f, 2.0f};
    bool bEnabled = true;
    FName Label = FName("Gadget");
    FTestSettings Settings;
    FTestTuning Tuning;
    double Precise = 0.25;
    UObject* Target = nullptr;

    int32 GetCount();
    // The arguments are changed after they are remembered, so that a caller whose own values changed
    // too would show.
    void Configure(FTestSettings NewSettings, float Scale);
    void SetTuning(FTestTuning NewTuning);
    void SetMood(TEnumAsByte<ETestMood> NewMood);
    FVector Blend(FTransform Transform, FVector V, FQuat Q, FName InLabel, UObject* InTarget, double Weight,
                  bool bFlag, int32 InCount);
    static FTestSettings MakeSettings(bool bSmooth, float InSpeed);

    struct FReceived
    {
        int32 NumCalls = 0;
        FTestSettings Settings;
        float Scale = 0.0f;
        FTestTuning Tuning;
        uint8 Mood = 0;
        FTransform Transform;
        FVector V;
        FQuat Q;
        FName Label;
        UObject* Target = nullptr;
        double Weight = 0.0;
        bool bFlag = false;
        int32 Count = 0;
    };
    FReceived Received;
    static inline int32 NumMakeSettings = 0;
};

// Counts what the module manager does with it.
class FCoreUObjectTestModule : public IModuleInterface
{
public:
    FCoreUObjectTestModule() { ++NumCreated; }
    ~FCoreUObjectTestModule() override { ++NumDestroyed; }
    void StartupModule() override { ++NumStartups; }
    void ShutdownModule() override { ++NumShutdowns; }

    static inline int32 NumCreated = 0;
    static inline int32 NumStartups = 0;
    static inline int32 NumShutdowns = 0;
    static inline int32 NumDestroyed = 0;
};

// The records file's construction routines, for tests that request types in an order of their own.
UPackage* ConstructTestPackage();
UClass* ConstructTestGadgetClass();
UScriptStruct* ConstructTestSettingsStruct();
UEnum* ConstructTestMoodEnum();
UFunction* ConstructGetCountFunction();
UFunction* ConstructConfigureFunction();

inline constexpr const TCHAR* TestPackageName = "/Script/CoreUObjectTestModule";
