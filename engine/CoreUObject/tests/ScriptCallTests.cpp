/*
 * Calls native functions of a test object in two ways, with a filled parameter block through
 * ProcessEvent and with code built by FScriptBuilder and run by ExecuteScript, and checks that
 * both deliver the same values. The object notes what it was given in Received, which both ways
 * write, so tests that compare them copy or reset that record between the calls. Later tests run
 * malformed or random code and check that the fault is reported, or just that the run comes back.
 * Registration has to be finished before a function is looked up by name.
 */
#include "ReflectionTestTypes.h"
#include "UObject/BaseStructure.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/Package.h"
#include "UObject/ScriptCode.h"
#include "UObject/StructOnScope.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Calls reach a native entry by the two paths: a ready parameter block through ProcessEvent, and
// script code whose argument expressions the entry evaluates.
class ScriptCallTest : public testing::Test
{
protected:
    // The suites derived from this fixture inherit this call, so it runs again for them in the
    // same process and has to cope with nothing new to register.
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }

    void SetUp() override
    {
        // Two fresh objects per test: Gadget receives the calls, so its record starts empty, and
        // Other is a distinct object to pass along or to read from.
        Gadget = NewObject<UTestGadget>(nullptr);
        Other = NewObject<UTestGadget>(nullptr);
    }
    void TearDown() override
    {
        // Marked first and collected afterwards, so that this test's objects do not stay around
        // for the next one.
        Gadget->MarkAsGarbage();
        Other->MarkAsGarbage();
        CollectGarbage();
    }

    static UFunction* Find(const char* Name) { return UTestGadget::StaticClass()->FindFunctionByName(Name); }

    // Finds the parameter by its reflected name and applies its offset to the block, so the tests
    // need not know the layout. T is not checked against the property: the caller must name the
    // type the parameter really has, and the name must exist, because the property is dereferenced
    // at once.
    template <typename T> static T& Parm(const FStructOnScope& Parms, const char* Name)
    {
        const FProperty* Property = static_cast<const UStruct*>(Parms.GetStruct())->FindPropertyByName(Name);
        return *Property->ContainerPtrToValuePtr<T>(Parms.GetStructMemory());
    }

    // Runs Code on Gadget; the result, if any, is read as the called function's return value.
    bool RunCode(const FScriptBuilder& Code, const UFunction* Function, void* Result = nullptr,
                 const UStruct* LocalsStruct = nullptr, void* Locals = nullptr)
    {
        // The return property tells the interpreter what type lies behind the untyped Result.
        // Function is used for nothing else, so it must be the function the outermost call in Code
        // names. Without Result both pointers are null.
        return ExecuteScript(Gadget, Code.GetCode(), LocalsStruct, Locals,
                             Result ? Function->GetReturnProperty() : nullptr, Result);
    }

    UTestGadget* Gadget = nullptr;
    UTestGadget* Other = nullptr;
};

TEST_F(ScriptCallTest, StructureArgumentArrivesAsGivenByBothPaths)
{
    UFunction* Configure = Find("Configure");
    // Both members differ from the local's default, so a default that slipped through would show.
    const FTestSettings Given{true, 0.0f};
    // A function is itself a structure whose members are its parameters, so FStructOnScope can
    // build and later destroy its parameter block.
    FStructOnScope Parms(Configure);
    Parm<FTestSettings>(Parms, "NewSettings") = Given;
    Parm<float>(Parms, "Scale") = 2.5f;
    Gadget->ProcessEvent(Configure, Parms.GetStructMemory());
    // A copy, because the script call below writes into the same record.
    const UTestGadget::FReceived FromBlock = Gadget->Received;
    EXPECT_EQ(FromBlock.Settings, Given);
    EXPECT_EQ(FromBlock.Scale, 2.5f);
    EXPECT_EQ(Parm<FTestSettings>(Parms, "NewSettings"), Given) << "the caller's structure is unchanged";

    FScriptBuilder Code;
    // Members are written by position, without names: the bool for bSmooth, then the float for
    // Speed.
    Code.CallFinal(Configure).BeginStruct(FTestSettings::StaticStruct()).Bool(true).Float(0.0f).EndStruct();
    Code.Float(2.5f).EndArgs();
    ASSERT_TRUE(RunCode(Code, Configure));
    // Both calls ran on one Gadget, so the count is 2. It would still be 1 if the script had
    // reported success without reaching the entry, and the comparisons below would then pass on
    // the old record.
    EXPECT_EQ(Gadget->Received.NumCalls, 2);
    EXPECT_EQ(Gadget->Received.Settings, FromBlock.Settings);
    EXPECT_EQ(Gadget->Received.Scale, FromBlock.Scale);
}

TEST_F(ScriptCallTest, StructureGivenInPartKeepsTheOtherMembersDefaults)
{
    FScriptBuilder Code;
    // EndStruct comes where Speed could have been given, so Speed keeps the 6.0 of the default
    // construction while bSmooth becomes true.
    Code.CallFinal(Find("Configure")).BeginStruct(FTestSettings::StaticStruct()).Bool(true).EndStruct();
    Code.Float(1.0f).EndArgs();
    ASSERT_TRUE(RunCode(Code, Find("Configure")));
    EXPECT_EQ(Gadget->Received.Settings, (FTestSettings{true, 6.0f}));
}

// Keys are plain bytes rather than enumerators, so a case can use 200 as easily as Calm.
class MapArgument : public ScriptCallTest,
                    public testing::WithParamInterface<std::vector<std::pair<uint8, float>>>
{
};

TEST_P(MapArgument, ArrivesAsGivenAndTheCallersMapIsUnchanged)
{
    UFunction* SetTuning = Find("SetTuning");
    FTestTuning Given;
    FScriptBuilder Code;
    // One loop fills the native map and the script code from the same pairs, so the two inputs
    // cannot drift apart. The code is built here but run after the block call.
    Code.CallFinal(SetTuning).BeginMap();
    for (const auto& [Key, Value] : GetParam())
    {
        Given.Add(TEnumAsByte<ETestMood>(Key), Value);
        // A pair is a key followed by its value. The builder is given no count; EndMap closes the
        // list.
        Code.Byte(Key).Float(Value);
    }
    Code.EndMap().EndArgs();

    FStructOnScope Parms(SetTuning);
    Parm<FTestTuning>(Parms, "NewTuning") = Given;
    Gadget->ProcessEvent(SetTuning, Parms.GetStructMemory());
    EXPECT_EQ(Gadget->Received.Tuning, Given);
    EXPECT_EQ(Parm<FTestTuning>(Parms, "NewTuning"), Given)
        << "the member function's changes stay in its copy";

    // Emptied so that the record of the first call cannot pass for that of the second. In the case
    // without pairs the map is empty either way, and there the success of RunCode is what speaks
    // for the script path.
    Gadget->Received.Tuning.Empty();
    ASSERT_TRUE(RunCode(Code, SetTuning));
    EXPECT_EQ(Gadget->Received.Tuning, Given);
}

INSTANTIATE_TEST_SUITE_P(ScriptCall, MapArgument,
                         testing::Values(std::vector<std::pair<uint8, float>>{},
                                         std::vector<std::pair<uint8, float>>{{Excited, 4.0f}},
                                         std::vector<std::pair<uint8, float>>{{Calm, 1.0f}, {Excited, 2.0f}},
                                         std::vector<std::pair<uint8, float>>{{200, -3.0f}, {Calm, 0.5f}}));

TEST_F(ScriptCallTest, ByteOutsideTheEnumerationIsPassedOnUnchanged)
{
    UFunction* SetMood = Find("SetMood");
    for (const uint8 Byte : {uint8(0), uint8(1), uint8(7), uint8(255)})
    {
        FStructOnScope Parms(SetMood);
        // Accessed as a byte instead of the enumeration, so that values such as 7 and 255 can be
        // stored as they are.
        Parm<uint8>(Parms, "NewMood") = Byte;
        Gadget->ProcessEvent(SetMood, Parms.GetStructMemory());
        EXPECT_EQ(Gadget->Received.Mood, Byte);
        // 99 is none of the four bytes tried, so a second call that left Mood alone would be
        // noticed.
        Gadget->Received.Mood = 99;
        FScriptBuilder Code;
        ASSERT_TRUE(RunCode(Code.CallFinal(SetMood).Byte(Byte).EndArgs(), SetMood));
        EXPECT_EQ(Gadget->Received.Mood, Byte);
    }
}

TEST_F(ScriptCallTest, EveryParameterKindReachesTheSameNativeEntryWithTheSameValues)
{
    UFunction* Blend = Find("Blend");
    // A rotation not of unit length: passed on as it is.
    const FTransform Transform(FQuat(0.0, 0.0, 2.0, 0.0), FVector(1.0, 2.0, 3.0), FVector(2.0, 1.0, 0.5));
    const FVector V(0.25, -4.0, 8.0);
    const FQuat Q(0.5, 0.5, 0.5, 0.5);

    FStructOnScope Parms(Blend);
    Parm<FTransform>(Parms, "Transform") = Transform;
    Parm<FVector>(Parms, "V") = V;
    Parm<FQuat>(Parms, "Q") = Q;
    Parm<FName>(Parms, "InLabel") = FName("Blended");
    Parm<UObject*>(Parms, "InTarget") = Other;
    Parm<double>(Parms, "Weight") = 0.1;
    Parm<bool>(Parms, "bFlag") = true;
    Parm<int32>(Parms, "InCount") = -7;
    Gadget->ProcessEvent(Blend, Parms.GetStructMemory());
    const UTestGadget::FReceived FromBlock = Gadget->Received;
    // The result lies in the same block as the arguments and is read from its offset after the
    // call.
    const FVector BlockResult =
        *reinterpret_cast<FVector*>(Parms.GetStructMemory() + Blend->ReturnValueOffset);
    EXPECT_EQ(FromBlock.Transform, Transform);
    EXPECT_EQ(FromBlock.Target, Other);
    // The expected value is built from the transform, V, the weight 0.1 and the count -7, so it
    // also shows that these four reached the calculation and not just the record.
    EXPECT_EQ(BlockResult, Transform.TransformPosition(V) * 0.1 + FVector(-7.0));

    FScriptBuilder Code;
    // The code names no parameters: position decides which one a value goes to, so this order has
    // to follow the function's declaration.
    Code.CallFinal(Blend)
        .Transform(Transform)
        .Vector(V)
        .Quat(Q)
        .Name("Blended")
        .Object(Other)
        .Double(0.1)
        .Bool(true);
    Code.Int(-7).EndArgs();
    FVector CodeResult;
    ASSERT_TRUE(RunCode(Code, Blend, &CodeResult));
    // A reference is enough here since no further call follows, whereas the block's record had to
    // be copied.
    const UTestGadget::FReceived& FromCode = Gadget->Received;
    EXPECT_EQ(FromCode.NumCalls, 2);
    EXPECT_EQ(FromCode.Transform, FromBlock.Transform);
    EXPECT_EQ(FromCode.V, FromBlock.V);
    EXPECT_EQ(FromCode.Q, FromBlock.Q);
    EXPECT_EQ(FromCode.Label, FromBlock.Label);
    EXPECT_EQ(FromCode.Target, FromBlock.Target);
    EXPECT_EQ(FromCode.Weight, FromBlock.Weight);
    EXPECT_EQ(FromCode.bFlag, FromBlock.bFlag);
    EXPECT_EQ(FromCode.Count, FromBlock.Count);
    EXPECT_EQ(CodeResult, BlockResult);
}

TEST_F(ScriptCallTest, GetterWritesOneValueIntoTheResultSlot)
{
    UFunction* GetCount = Find("GetCount");
    Gadget->Count = 12;
    FStructOnScope Parms(GetCount);
    Gadget->ProcessEvent(GetCount, Parms.GetStructMemory());
    // The result is reflected as a property named ReturnValue, so Parm finds it like an argument.
    EXPECT_EQ(Parm<int32>(Parms, "ReturnValue"), 12);

    // The slot is followed by a guard that must stay as it is.
    int32 Slot[2] = {-1, 0x5A5A5A5A};
    FScriptBuilder Code;
    // The slot starts at -1, so 12 can come from nowhere but the call. An int32 takes 4 bytes; a
    // wider write would spill into Slot[1] and change the guard.
    ASSERT_TRUE(RunCode(Code.CallFinal(GetCount).EndArgs(), GetCount, &Slot[0]));
    EXPECT_EQ(Slot[0], 12);
    EXPECT_EQ(Slot[1], 0x5A5A5A5A);
    EXPECT_EQ(Gadget->Count, 12);
}

TEST_F(ScriptCallTest, ArgumentsReadLocalsOfTheCallingFrame)
{
    const UScriptStruct* LocalsStruct = FTestSettings::StaticStruct();
    FStructOnScope Locals(LocalsStruct);
    *reinterpret_cast<FTestSettings*>(Locals.GetStructMemory()) = FTestSettings{true, 0.75f};
    // The layout of the locals is given by a structure, so the two members of FTestSettings act as
    // two local variables, and the code refers to each by its property.
    const FProperty* Smooth = LocalsStruct->FindPropertyByName("bSmooth");
    const FProperty* Speed = LocalsStruct->FindPropertyByName("Speed");
    FScriptBuilder Code;
    Code.CallFinal(Find("Configure"))
        .BeginStruct(FTestSettings::StaticStruct())
        .Local(Smooth)
        .Local(Speed)
        .EndStruct();
    // Speed is read a second time, now as the Scale argument, so 0.75 must arrive both inside the
    // structure and beside it.
    Code.Local(Speed).EndArgs();
    ASSERT_TRUE(RunCode(Code, Find("Configure"), nullptr, LocalsStruct, Locals.GetStructMemory()));
    EXPECT_EQ(Gadget->Received.Settings, (FTestSettings{true, 0.75f}));
    EXPECT_EQ(Gadget->Received.Scale, 0.75f);

    // A map local: another object's member, with the class as the layout of the locals.
    Other->Tuning.Add(Excited, 9.0f);
    FScriptBuilder MapCode;
    MapCode.CallFinal(Find("SetTuning"))
        .Local(UTestGadget::StaticClass()->FindPropertyByName("Tuning"))
        .EndArgs();
    ASSERT_TRUE(RunCode(MapCode, Find("SetTuning"), nullptr, UTestGadget::StaticClass(), Other));
    EXPECT_EQ(Gadget->Received.Tuning, Other->Tuning);
    // SetTuning changes the map it is given. The count stays at 1 because the parameter is a copy
    // of the local and not the local itself.
    EXPECT_EQ(Other->Tuning.Num(), 1);

    // A local of another frame's layout is no local of this one.
    EXPECT_FALSE(RunCode(Code, Find("Configure"), nullptr, UTestGadget::StaticClass(), Other));
}

TEST_F(ScriptCallTest, CallResultCanBeAnArgument)
{
    UFunction* MakeSettings = Find("MakeSettings");
    FScriptBuilder Code;
    // The first EndArgs closes MakeSettings, whose result becomes the structure argument. The 1.0
    // after it is therefore Configure's Scale, and the second EndArgs closes the outer call.
    Code.CallFinal(Find("Configure"))
        .CallFinal(MakeSettings)
        .Bool(true)
        .Float(3.0f)
        .EndArgs()
        .Float(1.0f)
        .EndArgs();
    ASSERT_TRUE(RunCode(Code, Find("Configure")));
    EXPECT_EQ(Gadget->Received.Settings, (FTestSettings{true, 3.0f}));

    // A static function runs on any object, by either path.
    UPackage* Package = ConstructTestPackage();
    FTestSettings Result;
    FScriptBuilder Static;
    // ExecuteScript is called directly because RunCode always uses Gadget as the context, and here
    // an object of an unrelated class is wanted.
    ASSERT_TRUE(ExecuteScript(Package,
                              Static.CallFinal(MakeSettings).Bool(false).Float(-1.0f).EndArgs().GetCode(),
                              nullptr, nullptr, MakeSettings->GetReturnProperty(), &Result));
    EXPECT_EQ(Result, (FTestSettings{false, -1.0f}));
    FStructOnScope Parms(MakeSettings);
    Parm<bool>(Parms, "bSmooth") = true;
    Parm<float>(Parms, "InSpeed") = 2.0f;
    UTestGadget::StaticClass()->GetDefaultObject()->ProcessEvent(MakeSettings, Parms.GetStructMemory());
    EXPECT_EQ(Parm<FTestSettings>(Parms, "ReturnValue"), (FTestSettings{true, 2.0f}));
}

TEST_F(ScriptCallTest, ProcessEventRefusesWhatItCannotCall)
{
    UFunction* Configure = Find("Configure");
    FStructOnScope Parms(Configure);
    Gadget->ProcessEvent(nullptr, Parms.GetStructMemory());
    Gadget->ProcessEvent(Configure, nullptr);
    // Not an object of the function's class.
    ConstructTestPackage()->ProcessEvent(Configure, Parms.GetStructMemory());
    // The three calls lack a function, a block and a fitting object in turn. The count is what
    // shows that none of them got as far as the native entry.
    EXPECT_EQ(Gadget->Received.NumCalls, 0);
}

// Faults in code: each is reported, and none reads outside the code or writes a value of a wrong type.
struct FBadCodeCase
{
    const char* Name;
    // Called while Stale is marked as garbage but not yet collected, so its address can still be
    // put into the code.
    std::function<void(FScriptBuilder&, UTestGadget* Stale)> Write;
    // The settings recorded once the run has failed. Cases whose structure was read to its end
    // expect the values given; the others expect the defaults, even if some members had been read
    // before the fault.
    FTestSettings Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the structure.
void PrintTo(const FBadCodeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BadCode : public ScriptCallTest, public testing::WithParamInterface<FBadCodeCase>
{
};

TEST_P(BadCode, IsReportedAndLeavesTheLocalsInitialValues)
{
    UTestGadget* Stale = NewObject<UTestGadget>(nullptr);
    Stale->MarkAsGarbage();
    FScriptBuilder Code;
    GetParam().Write(Code, Stale);
    // The order matters: the code is written while the object exists and is run after the
    // collection, so the reference it carries is stale by the time it is read.
    CollectGarbage();
    EXPECT_FALSE(RunCode(Code, Find("Configure")));
    EXPECT_EQ(Gadget->Received.Settings, GetParam().Expected);
}

// The functions in the table below are not members of the fixture and cannot use its protected
// Find.
UFunction* FindConfigure()
{
    return UTestGadget::StaticClass()->FindFunctionByName("Configure");
}

// In CutShort the bool true has been read when the code ends, yet the expected settings are the
// plain defaults: a structure left incomplete is not passed on in part.
const FBadCodeCase BadCodeCases[] = {
    {"ArgumentOfAnotherType",
     [](FScriptBuilder& Code, UTestGadget*) { Code.CallFinal(FindConfigure()).Int(3).Float(1.0f).EndArgs(); },
     FTestSettings{}},
    {"StructureOfAnotherType",
     [](FScriptBuilder& Code, UTestGadget*)
     {
         // The fault is the structure named here, which is not the one the parameter has, whatever
         // its members hold.
         Code.CallFinal(FindConfigure())
             .BeginStruct(TBaseStructure<FVector>::Get())
             .Double(1.0)
             .EndStruct()
             .EndArgs();
     },
     FTestSettings{}},
    {"MemberOfAnotherType",
     [](FScriptBuilder& Code, UTestGadget*)
     {
         // The first member is the bool bSmooth, so a float in its place has the wrong type. It
         // must not be converted or stored, and both members keep their defaults.
         Code.CallFinal(FindConfigure())
             .BeginStruct(FTestSettings::StaticStruct())
             .Float(1.0f)
             .EndStruct()
             .EndArgs();
     },
     FTestSettings{}},
    {"CutShort",
     [](FScriptBuilder& Code, UTestGadget*)
     { Code.CallFinal(FindConfigure()).BeginStruct(FTestSettings::StaticStruct()).Bool(true); },
     FTestSettings{}},
    {"NoEndOfArguments",
     [](FScriptBuilder& Code, UTestGadget*) { Code.CallFinal(FindConfigure()).Float(2.0f); },
     FTestSettings{}},
    {"EndTokenInPlaceOfAnExpression",
     [](FScriptBuilder& Code, UTestGadget*) { Code.CallFinal(FindConfigure()).EndMap().EndArgs(); },
     FTestSettings{}},
    {"UnknownToken",
     [](FScriptBuilder& Code, UTestGadget*)
     { Code.CallFinal(FindConfigure()).Token(EExprToken(0xEE)).EndArgs(); },
     FTestSettings{}},
    {"StaleFunctionReference",
     [](FScriptBuilder& Code, UTestGadget* Stale)
     { Code.CallFinal(reinterpret_cast<UFunction*>(Stale)).EndArgs(); },
     FTestSettings{}},
    {"NameLongerThanTheCode",
     [](FScriptBuilder& Code, UTestGadget*)
     {
         // The name announces a length of 1000 while the code ends right after the length itself,
         // so the reader has to compare it with what is left before using it.
         const int32 Length = 1000;
         Code.CallFinal(FindConfigure()).Token(EX_NameConst).Bytes(&Length, sizeof(Length));
     },
     FTestSettings{}},
    {"ExtraArgumentsAfterTheLast",
     [](FScriptBuilder& Code, UTestGadget*)
     {
         Code.CallFinal(FindConfigure())
             .BeginStruct(FTestSettings::StaticStruct())
             .Bool(true)
             .Float(2.0f)
             .EndStruct();
         // Both parameters have been read by now, and an int stands where the end of the arguments
         // is due. The structure was already complete, so Configure still records {true, 2.0}
         // although the run is reported as failed.
         Code.Float(1.0f).Int(5).Token(EX_EndMapConst);
     },
     FTestSettings{true, 2.0f}},
    {"BytesAfterTheExpression",
     [](FScriptBuilder& Code, UTestGadget*)
     {
         // A complete call that leaves out Speed, hence the 6.0 expected below. It is the int
         // after the closing EndArgs that makes the run fail, when the call has already taken
         // place.
         Code.CallFinal(FindConfigure())
             .BeginStruct(FTestSettings::StaticStruct())
             .Bool(true)
             .EndStruct()
             .Float(1.0f)
             .EndArgs()
             .Int(0);
     },
     FTestSettings{true, 6.0f}},
};

// Case names become parts of test names, so they must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(ScriptCall, BadCode, testing::ValuesIn(BadCodeCases),
                         [](const testing::TestParamInfo<FBadCodeCase>& Info)
                         { return std::string(Info.param.Name); });

TEST_F(ScriptCallTest, NestingDeeperThanTheReaderAllowsIsAFault)
{
    FScriptBuilder Code;
    for (int32 Depth = 0; Depth < 200; ++Depth)
    {
        // No call is closed, so 200 rounds leave 400 calls, each begun inside the arguments of the
        // one before. The run has to return false instead of using up the native stack.
        Code.CallFinal(Find("Configure")).CallFinal(Find("MakeSettings"));
    }
    EXPECT_FALSE(RunCode(Code, Find("Configure")));
}

TEST_F(ScriptCallTest, AnyBytesAfterACallAreReadSafely)
{
    // Random tails after a valid call head: whatever they hold, nothing is read outside the code.
    std::mt19937 Random(20240611u);
    // Blend must stay at index 0, because the choice of the result slot below relies on it.
    const UFunction* Functions[] = {Find("Blend"), Find("Configure"), Find("SetTuning"),
                                    Find("MakeSettings")};
    // The seed is fixed, so every run tries the same 3000 pieces of code and a failing round can
    // be repeated.
    for (int32 Round = 0; Round < 3000; ++Round)
    {
        FScriptBuilder Code;
        Code.CallFinal(Functions[Round % 4]);
        const int32 Length = int32(Random() % 48);
        for (int32 Index = 0; Index < Length; ++Index)
        {
            // Mostly tokens, so that expressions get started.
            const uint8 Byte = Random() % 4 ? uint8(1 + Random() % EX_EndFunctionParms) : uint8(Random());
            // Three draws in four give a byte from 1 to EX_EndFunctionParms, the fourth any byte
            // from 0 to 255. With a length of 0 to 47 some tails are empty and the code ends right
            // after the call head.
            Code.Bytes(&Byte, 1);
        }
        FVector Result;
        // The slot is an FVector, so it is passed for Blend alone; another function's return
        // property would describe another type. The outcome is ignored because a random tail may
        // happen to be valid code.
        RunCode(Code, Functions[Round % 4], Round % 4 == 0 ? &Result : nullptr);
    }
    SUCCEED();
}
} // namespace
