/*
 * Covers reflected functions from registration to call: binding to native entries, flags, the
 * layout of the parameter block, and replacement in a class's natives table. Most tests read the
 * functions of UTestGadget, which the suite set-up registers first. The last one builds a scratch
 * class in its own package, fills its table by hand and collects the package afterwards.
 */
#include "ReflectionTestTypes.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/NativeFunctionRegistrar.h"
#include "UObject/Package.h"
#include "UObject/Property.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace
{
class FunctionTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }

    // Gives null for an unknown name, and most callers here dereference the result directly, so
    // pass names that UTestGadget declares.
    static UFunction* Find(const char* Name) { return UTestGadget::StaticClass()->FindFunctionByName(Name); }
};

TEST_F(FunctionTest, EachFunctionIsBoundToTheNativeEntryOfItsName)
{
    const UClass* Class = UTestGadget::StaticClass();
    const TArray<UClass::FNativeFunctionLookup>& Natives = Class->GetNativeFunctionLookupTable();
    const TArray<UFunction*> Functions = Class->GetFunctions();
    ASSERT_EQ(Natives.Num(), 6);
    ASSERT_EQ(Functions.Num(), 6);
    // The same index is used in both arrays, so this relies on the natives table and the function
    // list having equal length and order; the two size checks above stop the test otherwise.
    for (int32 Index = 0; Index < 6; ++Index)
    {
        SCOPED_TRACE(Natives[Index].Name.ToString().ToStdString());
        EXPECT_EQ(Functions[Index]->GetFName(), Natives[Index].Name) << "natives table and link order agree";
        EXPECT_EQ(Class->FindFunctionByName(Natives[Index].Name)->GetNativeFunc(), Natives[Index].Pointer);
        EXPECT_EQ(Functions[Index]->GetOuterUClass(), Class);
        EXPECT_EQ(Functions[Index]->GetFlags(), RF_Public | RF_Transient | RF_MarkAsNative);
    }
    // The children list holds the same functions in link order.
    int32 Index = 0;
    for (const UField* Child = Class->Children; Child; Child = Child->Next, ++Index)
    {
        // Stops a list longer than the array before Functions is read out of range; the count
        // after the loop catches one that is too short.
        ASSERT_LT(Index, 6);
        EXPECT_EQ(Child, Functions[Index]);
    }
    EXPECT_EQ(Index, 6);
    EXPECT_EQ(Class->FindFunctionByName("Missing"), nullptr);
    EXPECT_EQ(Class->FindNativeFunction("Missing"), nullptr);
}

TEST_F(FunctionTest, FlagsAreExactlyTheRecordsFlags)
{
    EXPECT_EQ(Find("GetCount")->FunctionFlags,
              FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure);
    EXPECT_EQ(Find("Configure")->FunctionFlags,
              FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable);
    EXPECT_TRUE(Find("MakeSettings")->HasAllFunctionFlags(FUNC_Static | FUNC_Final));
    EXPECT_TRUE(Find("Blend")->HasAnyFunctionFlags(FUNC_HasDefaults));
    // None of the gadget's functions overrides another or takes part in remote calls, so the super
    // function is null and both ids stay 0.
    for (const UFunction* Function : UTestGadget::StaticClass()->GetFunctions())
    {
        EXPECT_EQ(Function->RPCId, 0);
        EXPECT_EQ(Function->RPCResponseId, 0);
        EXPECT_EQ(Function->GetSuperFunction(), nullptr);
        for (const FProperty* Parameter : Function->GetProperties())
        {
            EXPECT_TRUE(Parameter->HasAllPropertyFlags(CPF_Parm | CPF_NativeAccessSpecifierPublic));
            EXPECT_EQ(Parameter->GetFlags(), RF_Public | RF_Transient | RF_MarkAsNative);
        }
    }
    // The return value is a parameter too: it carries CPF_Parm and CPF_OutParm beside
    // CPF_ReturnParm, and so counts in the parameter list and in the layout.
    const FProperty* Return = Find("GetCount")->GetReturnProperty();
    ASSERT_NE(Return, nullptr);
    EXPECT_EQ(Return->GetFName(), FName("ReturnValue"));
    EXPECT_EQ(Return->PropertyFlags,
              CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic);
    EXPECT_EQ(Find("Configure")->GetReturnProperty(), nullptr);
}

// Expected layout of one function's parameter block. Offsets follows declaration order and
// includes the return value as its last entry; ReturnValueOffset repeats that entry, or is
// INDEX_NONE for a function that returns nothing.
struct FLayoutCase
{
    const char* Function;
    std::vector<int32> Offsets;
    int32 ParmsSize;
    int32 ReturnValueOffset;
};

// GoogleTest finds this overload through the argument's namespace and prints the function's name
// in failures in place of the raw bytes of the struct.
void PrintTo(const FLayoutCase& Case, std::ostream* Out)
{
    *Out << Case.Function;
}

class ParameterLayout : public testing::TestWithParam<FLayoutCase>
{
protected:
    // This suite has a fixture of its own, so it must register the types itself and cannot count
    // on FunctionTest having run first.
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }
};

// Each parameter at the first offset of its alignment after the one before; the block rounded up to
// the largest alignment.
TEST_P(ParameterLayout, PlacesParametersInOrderAtTheirAlignment)
{
    const FLayoutCase& Case = GetParam();
    const UFunction* Function = UTestGadget::StaticClass()->FindFunctionByName(Case.Function);
    ASSERT_NE(Function, nullptr);
    std::vector<int32> Offsets;
    for (const FProperty* Parameter : Function->GetProperties())
    {
        Offsets.push_back(Parameter->GetOffset_ForInternal());
    }
    // In Blend the name at 136 ends at 140, so the pointer moves up to 144; the bool at 160 ends
    // at 161, so the int32 goes to 164. The last vector starts at 168 and ends at 192, already a
    // multiple of 8, so no tail padding is added.
    EXPECT_EQ(Offsets, Case.Offsets);
    EXPECT_EQ(Function->ParmsSize, Case.ParmsSize);
    EXPECT_EQ(Function->ReturnValueOffset, Case.ReturnValueOffset);
    EXPECT_EQ(Function->NumParms, int32(Case.Offsets.size()));
}

// Blend: Transform 80 bytes, Vector 24, Quat 32, Name 4, object pointer 8, double, bool, int32, Vector.
INSTANTIATE_TEST_SUITE_P(
    Function, ParameterLayout,
    testing::Values(FLayoutCase{"GetCount", {0}, 4, 0}, FLayoutCase{"Configure", {0, 8}, 12, INDEX_NONE},
                    FLayoutCase{"MakeSettings", {0, 4, 8}, 16, 8}, FLayoutCase{"SetMood", {0}, 1, INDEX_NONE},
                    FLayoutCase{"Blend", {0, 80, 104, 136, 144, 152, 160, 164, 168}, 192, 168}),
    [](const testing::TestParamInfo<FLayoutCase>& Info) { return std::string(Info.param.Function); });

// NativeA and NativeB do the same work; the tests tell them apart by address alone.
void NativeA(UObject*, FFrame& Stack, void*)
{
    Stack.Finish();
}
void NativeB(UObject*, FFrame& Stack, void*)
{
    Stack.Finish();
}

TEST_F(FunctionTest, NativesRegistrationReplacesAnEntryOfTheSameName)
{
    UPackage* Package = CreatePackage("/Script/FunctionTests");
    UClass* Class = NewObject<UClass>(Package, UClass::StaticClass(), "Scratch");
    // Run is listed twice. The later entry takes over the first one's place, so three pairs leave
    // two entries and Run ends at NativeB.
    const FNameNativePtrPair Table[] = {{"Run", &NativeA}, {"Stop", &NativeA}, {"Run", &NativeB}};
    FNativeFunctionRegistrar::RegisterFunctions(Class, Table, 3);
    // A null table is ignored even with a count of 4: the entries made by the call before are
    // still there, and no others.
    FNativeFunctionRegistrar::RegisterFunctions(Class, nullptr, 4);
    EXPECT_EQ(Class->GetNativeFunctionLookupTable().Num(), 2);
    EXPECT_EQ(Class->FindNativeFunction("Run"), &NativeB);

    // A function without a native entry of its name stays unbound, and calling it does nothing.
    UFunction* Unbound = NewObject<UFunction>(Class, UFunction::StaticClass(), "Walk");
    EXPECT_FALSE(Unbound->Bind());
    FFrame Stack(nullptr, Unbound, nullptr);
    Unbound->Invoke(nullptr, Stack, nullptr);
    // Bind looks the function's name up in the natives of the class it was created in, so Stop
    // finds the entry registered above.
    UFunction* Bound = NewObject<UFunction>(Class, UFunction::StaticClass(), "Stop");
    EXPECT_TRUE(Bound->Bind());
    EXPECT_EQ(Bound->GetNativeFunc(), &NativeA);
    // The scratch class and its functions lie inside the package, so flagging the package is
    // enough to have them collected too.
    Package->MarkAsGarbage();
    CollectGarbage();
}
} // namespace
