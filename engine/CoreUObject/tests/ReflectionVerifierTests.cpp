/*
 * Checks the reflection verifier from both sides: registered types must give no problems, and
 * types built by hand with a fault must give the expected message. The fault cases run through one
 * parameterised test, which builds the type in a temporary package, verifies it and has it
 * collected again. Tests that look at registered types first call ProcessNewlyLoadedObjects, so
 * each can run alone and in any order.
 */
#include "ReflectionTestTypes.h"
#include "UObject/ArrayProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/Package.h"
#include "UObject/ReflectionVerifier.h"
#include "UObject/ScriptStruct.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>

namespace
{
// Puts each problem on its own line for the failure message; an empty list gives an empty string.
std::string Join(const TArray<FString>& Problems)
{
    std::string Text;
    for (const FString& Problem : Problems)
    {
        Text += Problem.ToStdString() + "\n";
    }
    return Text;
}

TEST(ReflectionVerifier, EveryRegisteredTypeIsConsistent)
{
    ProcessNewlyLoadedObjects();
    const TArray<FString> Problems = VerifyCompiledInTypes();
    EXPECT_TRUE(Problems.IsEmpty()) << Join(Problems);

    // The walk covers the core's structures and the test module's types.
    int32 NumCore = 0;
    int32 NumTest = 0;
    // Without these counts the check above would also pass if the walk had visited no types at
    // all.
    for (const FRegisteredType& Type : GetRegisteredTypes())
    {
        NumCore += FName(Type.PackageName) == FName("/Script/CoreUObject") ? 1 : 0;
        NumTest += FName(Type.PackageName) == FName(TestPackageName) ? 1 : 0;
    }
    EXPECT_EQ(NumCore, 4);
    // The five are UTestGadget, two structures and two enumerations. Registering another type in
    // the test module changes this number.
    EXPECT_EQ(NumTest, 5);
}

// Types made by hand, each with one fault the verifier must name.
struct FFaultCase
{
    // Name becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores. Expected is a fragment of the message, not the whole text.
    const char* Name;
    std::function<UObject*(UPackage*)> Make;
    const char* Expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const FFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Size and alignment are set by hand, so a case can make them disagree with the properties it
// adds.
UScriptStruct* MakeStruct(UPackage* Package, const char* Name, int32 Size)
{
    UScriptStruct* Struct = NewObject<UScriptStruct>(Package, UScriptStruct::StaticClass(), Name);
    Struct->PropertiesSize = Size;
    Struct->MinAlignment = 4;
    return Struct;
}

const FFaultCase FaultCases[] = {
    {"PropertyOutsideItsStruct",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "TooSmall", 4);
         // The float would occupy bytes 4 to 7 of a structure that ends after byte 3.
         Struct->AddProperty(new FFloatProperty(FPropertyInit{.Name = "Late", .Offset = 4}));
         return Struct;
     },
     "outside its struct's size"},
    {"PropertyOffItsAlignment",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "Misaligned", 8);
         // Offset 2 is not a multiple of 4, yet bytes 2 to 5 lie within the size of 8, so
         // alignment is the only thing wrong.
         Struct->AddProperty(new FIntProperty(FPropertyInit{.Name = "Odd", .Offset = 2}));
         return Struct;
     },
     "off its alignment"},
    {"TwoPropertiesOfOneName",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "Twice", 8);
         // Offsets 0 and 4 are aligned and do not overlap, which leaves the shared name as the
         // fault.
         Struct->AddProperty(new FIntProperty(FPropertyInit{.Name = "Same", .Offset = 0}));
         Struct->AddProperty(new FIntProperty(FPropertyInit{.Name = "Same", .Offset = 4}));
         return Struct;
     },
     "two properties of one name"},
    {"ArrayOpsOfAnotherElement",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "WrongArray", 64);
         // The operations are for elements of eight bytes, the inner property has four.
         FArrayProperty* Array =
             new FArrayProperty(FPropertyInit{.Name = "Values"}, &TArrayPropertyOps<double>::Ops);
         Array->SetInner(new FFloatProperty(FPropertyInit{.Name = "Values"}));
         Struct->AddProperty(Array);
         return Struct;
     },
     "array operations for another element size"},
    {"MapWithoutKey",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "HalfMap", 64);
         // Operations are given, but neither a key nor a value property is set.
         Struct->AddProperty(
             new FMapProperty(FPropertyInit{.Name = "Map"}, &TMapPropertyOps<int32, float>::Ops));
         return Struct;
     },
     "map property without operations, key or value"},
    {"NativeStructWithoutOps",
     [](UPackage* Package) -> UObject*
     {
         UScriptStruct* Struct = MakeStruct(Package, "NoOps", 4);
         Struct->StructFlags = STRUCT_Native;
         return Struct;
     },
     "native structure without native operations"},
    {"UnboundNativeFunction",
     [](UPackage* Package) -> UObject*
     {
         (void)Package;
         // The outer is the gadget class, whose natives table has no entry called Unbound.
         UFunction* Function =
             NewObject<UFunction>(UTestGadget::StaticClass(), UFunction::StaticClass(), "Unbound");
         Function->FunctionFlags = FUNC_Native | FUNC_Final;
         Function->LayOutParameters();
         return Function;
     },
     "not bound"},
    {"ReturnValueNotLast",
     [](UPackage* Package) -> UObject*
     {
         (void)Package;
         UFunction* Function =
             NewObject<UFunction>(UTestGadget::StaticClass(), UFunction::StaticClass(), "Backwards");
         // Properties are added in parameter order, so adding the return value first is what
         // creates the fault.
         Function->AddProperty(new FIntProperty(
             FPropertyInit{.Name = "ReturnValue", .PropertyFlags = CPF_Parm | CPF_ReturnParm}));
         Function->AddProperty(new FIntProperty(FPropertyInit{.Name = "Input", .PropertyFlags = CPF_Parm}));
         Function->LayOutParameters();
         return Function;
     },
     "return value not the last parameter"},
};

class ReflectionVerifierFaults : public testing::TestWithParam<FFaultCase>
{
};

TEST_P(ReflectionVerifierFaults, NamesTheFault)
{
    UPackage* Package = CreatePackage("/Script/ReflectionVerifierTests");
    UObject* Type = GetParam().Make(Package);
    const std::string Problems = Join(VerifyReflectedType(Type));
    EXPECT_NE(Problems.find(GetParam().Expected), std::string::npos) << Problems;
    // The type is marked separately because the function cases place theirs in the gadget class,
    // not in this package.
    Type->MarkAsGarbage();
    Package->MarkAsGarbage();
    CollectGarbage();
}

INSTANTIATE_TEST_SUITE_P(ReflectionVerifier, ReflectionVerifierFaults, testing::ValuesIn(FaultCases),
                         [](const testing::TestParamInfo<FFaultCase>& Info) { return Info.param.Name; });

TEST(ReflectionVerifier, AcceptsTheTestTypesAndRefusesOthers)
{
    ProcessNewlyLoadedObjects();
    EXPECT_TRUE(VerifyReflectedType(UTestGadget::StaticClass()).IsEmpty());
    EXPECT_TRUE(VerifyReflectedType(FTestSettings::StaticStruct()).IsEmpty());
    EXPECT_FALSE(VerifyReflectedType(nullptr).IsEmpty());
    // A package is a valid object but not a reflected type, so it must be reported just as null
    // is.
    EXPECT_FALSE(VerifyReflectedType(FindPackage(TestPackageName)).IsEmpty());
}
} // namespace
