// Blueprint calls of the component's eight functions, through their function objects: from a ready
// parameter block (ProcessEvent) and from compiled code whose arguments read the caller's locals.
// Either way the member function must get exactly the caller's values.

#include "LeaningComponentBase.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ScriptCode.h"
#include "UObject/StructOnScope.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
using FSpeedMap = TMap<TEnumAsByte<ELeanInterpolationName>, float>;

// How a call reaches the function. Both ways run the same test bodies, so a difference between
// them shows as a failure in one of the two instances.
enum class ECallPath
{
    ParameterBlock,
    Code,
};

// A component made from the reflected class, outside any world.
class FLeaningCallTest : public ::testing::Test
{
protected:
    // Registers the compiled-in classes, which the lookups by name in SetUp and in the tests
    // depend on. It runs once per test suite, not once per test.
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }

    void SetUp() override
    {
        // Looks the class up by its reflected names instead of asking the C++ type, so a class
        // that was not registered under them fails here.
        Class =
            FindReflectedClass(FName("/Script/D100AdaviduRidoDizurOzudoza"), FName("LeaningComponentBase"));
        ASSERT_NE(Class, nullptr);
        Component = NewObject<ULeaningComponentBase>(nullptr, Class, FName("CalledLeaning"));
        ASSERT_NE(Component, nullptr);
    }

    void TearDown() override
    {
        // Collecting right away keeps this component from living on into the next test, which
        // creates one under the same name.
        Component->MarkAsGarbage();
        CollectGarbage();
    }

    UFunction* Find(const char* Name) const
    {
        // The check here does not end the test, because a function that returns a value cannot use
        // ASSERT. Callers test the result for null themselves before they use it.
        UFunction* Function = Class->FindFunctionByName(FName(Name));
        EXPECT_NE(Function, nullptr) << Name;
        return Function;
    }

    // Gives a typed reference into a parameter block by the offset of the named property. Parms
    // must be laid out for Function, and T must have the property's own type and size, since
    // nothing compares them.
    template <typename T> static T& Parm(UFunction* Function, void* Parms, const char* Name)
    {
        const FProperty* Property = Function->FindPropertyByName(FName(Name));
        EXPECT_NE(Property, nullptr) << Name;
        return *Property->ContainerPtrToValuePtr<T>(Parms);
    }

    UClass* Class = nullptr;
    ULeaningComponentBase* Component = nullptr;
};

class FLeaningBlueprintCallTest : public FLeaningCallTest, public ::testing::WithParamInterface<ECallPath>
{
protected:
    // Calls Function on the component with the arguments in Parms, by the path under test; a result
    // goes to Parms's return slot.
    void Call(UFunction* Function, void* Parms) const
    {
        if (GetParam() == ECallPath::ParameterBlock)
        {
            // Arguments are read from the block and a result is written back into it, so the
            // caller finds everything in Parms.
            Component->ProcessEvent(Function, Parms);
            return;
        }
        // The caller's code: each argument a read of the caller's local of that parameter.
        FScriptBuilder Code;
        Code.CallFinal(Function);
        const FProperty* Return = Function->GetReturnProperty();
        // Arguments are emitted in the order of the function's properties, because the callee
        // reads them from the code one after another and not by name. The return value is left
        // out, as it is not passed in.
        for (const FProperty* Parameter : Function->GetProperties())
        {
            if (Parameter != Return)
            {
                Code.Local(Parameter);
            }
        }
        Code.EndArgs();
        // Aims the result at the return slot of the same block, so that a test reads it from one
        // place on both paths. A function without a result gets null.
        void* Result = Return ? Return->ContainerPtrToValuePtr(Parms) : nullptr;
        // Function stands in for the caller here: its layout and Parms serve as the caller's
        // locals, which is what the Local reads above refer to.
        EXPECT_TRUE(ExecuteScript(Component, Code.GetCode(), Function, Parms, Return, Result));
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, FLeaningBlueprintCallTest,
                         ::testing::Values(ECallPath::ParameterBlock, ECallPath::Code),
                         [](const auto& Info)
                         { return Info.param == ECallPath::ParameterBlock ? "ParameterBlock" : "Code"; });

// The two smoothed setters: which members show what arrived.
struct FSmoothedSetter
{
    const char* Name;
    const char* ValueParm;
    // Member pointers let one test body check both setters, each against its own value, target and
    // speed.
    float ULeaningComponentBase::*Value;
    double ULeaningComponentBase::*Target;
    double ULeaningComponentBase::*Speed;
};

const FSmoothedSetter SmoothedSetters[] = {
    {"SetNewLeanIntensity", "NewLeanIntensity", &ULeaningComponentBase::LeanIntensity,
     &ULeaningComponentBase::IntensityTarget, &ULeaningComponentBase::IntensityInterpSpeed},
    {"SetNewLeanLimit", "NewLeanLimit", &ULeaningComponentBase::LeanLimit_inDegree,
     &ULeaningComponentBase::LimitTarget, &ULeaningComponentBase::LimitInterpSpeed},
};

TEST_P(FLeaningBlueprintCallTest, SmoothParamsArriveAsGivenNotAsTheLocalsDefault)
{
    for (const FSmoothedSetter& Setter : SmoothedSetters)
    {
        SCOPED_TRACE(Setter.Name);
        UFunction* Function = Find(Setter.Name);
        ASSERT_NE(Function, nullptr);
        const float Before = Component->*Setter.Value;

        // Smoothed at speed 0: the targets take the values; the value itself stays.
        FStructOnScope Smoothed(Function);
        // At speed 0 the smoothing cannot move the value, so the three checks below tell the
        // stored target from the current value. 4.5 is exact in both float and double, which
        // allows plain equality.
        Parm<SmoothParams>(Function, Smoothed.GetStructMemory(), "SmoothInterpolation") = {true, 0.0f};
        Parm<float>(Function, Smoothed.GetStructMemory(), Setter.ValueParm) = 4.5f;
        Call(Function, Smoothed.GetStructMemory());
        EXPECT_EQ(Component->*Setter.Speed, 0.0);
        EXPECT_EQ(Component->*Setter.Target, 4.5);
        EXPECT_EQ(Component->*Setter.Value, Before);

        // At once: the value is stored as given.
        FStructOnScope Immediate(Function);
        // The 9.0 must not be stored: without smoothing the speed keeps the 0.0 of the previous
        // call. The value of -7.25 lies below zero and arrives without being limited.
        Parm<SmoothParams>(Function, Immediate.GetStructMemory(), "SmoothInterpolation") = {false, 9.0f};
        Parm<float>(Function, Immediate.GetStructMemory(), Setter.ValueParm) = -7.25f;
        Call(Function, Immediate.GetStructMemory());
        EXPECT_EQ(Component->*Setter.Value, -7.25f);
        EXPECT_EQ(Component->*Setter.Speed, 0.0);
    }
}

// The entries to pass and the two speeds expected afterwards. Keys are raw bytes so that 200,
// which has no slot among the two speeds, can be given as well.
struct FMapCase
{
    const char* Name;
    std::vector<std::pair<uint8, float>> Entries;
    float Expected0;
    float Expected1;
};

TEST_P(FLeaningBlueprintCallTest, MapsArriveAsGivenAndTheCallersMapIsLeftAlone)
{
    const FMapCase Cases[] = {
        {"one key", {{1, 9.0f}}, 5.24f, 9.0f},
        {"empty", {}, 5.24f, 17.5f},
        {"out-of-range key alone", {{200, 9.0f}}, 5.24f, 17.5f},
        {"out-of-range key beside a valid one", {{200, 9.0f}, {0, 2.0f}}, 2.0f, 17.5f},
    };
    UFunction* Function = Find("SetNewLeanInterpolation");
    ASSERT_NE(Function, nullptr);
    for (const FMapCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Reset for each case, because a key that is absent from the map leaves its speed as it
        // was. With {1: 9.0} the result is 5.24 and 9.0.
        Component->LeanInterpolationSpeed = {5.24f, 17.5f};
        FSpeedMap Given;
        for (const auto& [Key, Value] : Case.Entries)
        {
            Given.Add(TEnumAsByte<ELeanInterpolationName>(Key), Value);
        }
        // The holder constructs the parameters in its memory and destroys them at the end of the
        // scope. The map inside is therefore a live object that can be assigned to.
        FStructOnScope Parms(Function);
        FSpeedMap& CallersMap = Parm<FSpeedMap>(Function, Parms.GetStructMemory(), "NewLeanInterpolation");
        CallersMap = Given;
        Call(Function, Parms.GetStructMemory());
        EXPECT_EQ(Component->LeanInterpolationSpeed, (TArray<float>{Case.Expected0, Case.Expected1}));
        // Given is a separate copy, so this shows that the call neither emptied nor changed the
        // caller's map, even where it ignored a key.
        EXPECT_EQ(CallersMap, Given);
    }
}

TEST_P(FLeaningBlueprintCallTest, ActivationBytePassesUnchanged)
{
    UFunction* Function = Find("ToggleActivation");
    ASSERT_NE(Function, nullptr);
    // Besides 0 and 1, the bytes 7 and 255 show that the value is stored with no range check,
    // unlike the keys of the speed map.
    for (const uint8 Byte : {uint8(1), uint8(0), uint8(7), uint8(255)})
    {
        FStructOnScope Parms(Function);
        Parm<uint8>(Function, Parms.GetStructMemory(), "NewComponentActivation") = Byte;
        Call(Function, Parms.GetStructMemory());
        EXPECT_EQ(Component->ComponentActivation.GetIntValue(), Byte);
    }
}

struct FGetterCase
{
    const char* Name;
    // The four bytes of the int32 or float expected.
    uint32 Bits;
};

template <typename T> uint32 BitsOf(T Value)
{
    static_assert(sizeof(T) == sizeof(uint32));
    uint32 Bits;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    return Bits;
}

TEST_P(FLeaningBlueprintCallTest, EachGetterWritesOneValueOfItsTypeAndChangesNothing)
{
    Component->LeanAngle = -12.5f;
    Component->OverallAnglePrecise = 47.75f;
    Component->OverallAngle = 47;
    const FGetterCase Cases[] = {
        // |-12.5| rounded, the exact half up.
        {"GetLeanAngle", BitsOf(int32(13))},
        {"GetOverallAngle", BitsOf(int32(47))},
        {"GetOverallAnglePrecise", BitsOf(47.75f)},
        {"GetPreciseLeanAngle", BitsOf(12.5f)},
    };
    for (const FGetterCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UFunction* Function = Find(Case.Name);
        ASSERT_NE(Function, nullptr);
        // The result must sit at the start of the block, since the checks below read the first
        // four bytes.
        ASSERT_EQ(Function->ReturnValueOffset, 0);
        // A block larger than the function's: nothing past the result slot may change.
        alignas(8) unsigned char Block[16];
        // A fill that differs from the expected results, so an untouched result slot is noticed.
        // It also marks the twelve bytes after the slot: a result written as eight bytes would
        // change some of them.
        std::memset(Block, 0xCD, sizeof(Block));
        Call(Function, Block);
        uint32 Written;
        std::memcpy(&Written, Block, sizeof(Written));
        EXPECT_EQ(Written, Case.Bits);
        EXPECT_EQ(std::vector<unsigned char>(Block + 4, Block + 16), std::vector<unsigned char>(12, 0xCD));
    }
    EXPECT_EQ(Component->LeanAngle, -12.5f);
    EXPECT_EQ(Component->OverallAnglePrecise, 47.75f);
    EXPECT_EQ(Component->OverallAngle, 47);
}

// Arguments written as constants in the caller's code, rather than read from its locals.
TEST_F(FLeaningCallTest, ConstantArgumentsInCodeArriveAsWritten)
{
    UScriptStruct* Smooth =
        FindReflectedStruct(FName("/Script/D100AdaviduRidoDizurOzudoza"), FName("SmoothParams"));
    ASSERT_NE(Smooth, nullptr);
    UFunction* Intensity = Find("SetNewLeanIntensity");
    UFunction* Interpolation = Find("SetNewLeanInterpolation");
    UFunction* Toggle = Find("ToggleActivation");
    ASSERT_TRUE(Intensity && Interpolation && Toggle);

    FScriptBuilder IntensityCode;
    // The order in the code is the order of reading: first the struct with its members in turn,
    // then the new intensity. Speed 0 again keeps the intensity at its default of 3 while the
    // target takes 4.5.
    IntensityCode.CallFinal(Intensity)
        .BeginStruct(Smooth)
        .Bool(true)
        .Float(0.0f)
        .EndStruct()
        .Float(4.5f)
        .EndArgs();
    // No caller layout or locals are needed, because the code holds constants alone. Both result
    // arguments are null as the function returns nothing.
    EXPECT_TRUE(ExecuteScript(Component, IntensityCode.GetCode(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Component->IntensityInterpSpeed, 0.0);
    EXPECT_EQ(Component->IntensityTarget, 4.5);
    EXPECT_EQ(Component->LeanIntensity, 3.0f);

    FScriptBuilder MapCode;
    // Key and value alternate. Key 200 is dropped, so its 9.0 appears nowhere, and key 1 replaces
    // 17.5 by 3.
    MapCode.CallFinal(Interpolation).BeginMap().Byte(200).Float(9.0f).Byte(1).Float(3.0f).EndMap().EndArgs();
    EXPECT_TRUE(ExecuteScript(Component, MapCode.GetCode(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Component->LeanInterpolationSpeed, (TArray<float>{5.24f, 3.0f}));

    FScriptBuilder ToggleCode;
    ToggleCode.CallFinal(Toggle).Byte(7).EndArgs();
    EXPECT_TRUE(ExecuteScript(Component, ToggleCode.GetCode(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Component->ComponentActivation.GetIntValue(), 7);
}
} // namespace
