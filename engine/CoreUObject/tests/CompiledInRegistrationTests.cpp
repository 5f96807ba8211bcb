/*
 * Checks that reflected types are built on request, once and in whatever order they are first
 * asked for, and that they match their records. The build-order cases run in child processes,
 * since types built for one case would still exist for the next: RunBuildOrder makes the case's
 * requests, processes the rest, and CheckBuiltOnce judges the result, which leaves the child as
 * its exit code. The fixture tests share a process where processing has already run, and examine
 * lookups and the completed class. The last test hands records straight to the builder, in a
 * package of its own.
 */
#include "ReflectionTestTypes.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BaseStructure.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectArray.h"
#include "UObject/Package.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ScriptStruct.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
// Requests of the test module's types, in the order a case lists them. Each runs in a fresh process,
// where nothing has been built yet.
struct FBuildOrderCase
{
    // Also the suffix of the generated test name, so it must be unique and hold just letters,
    // digits and underscores.
    const char* Name;
    // Run in order. An empty list leaves the whole build to ProcessNewlyLoadedObjects.
    std::vector<std::function<void()>> Requests;
};

// Found by gtest through the argument's namespace when it prints the parameter; without it, gtest
// would print the case as raw bytes.
void PrintTo(const FBuildOrderCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Returns false so that a check can report and leave in one statement. The checks run in the child
// process, so they speak through stderr and the exit code, not through gtest assertions.
bool Fail(const char* What)
{
    std::fprintf(stderr, "%s\n", What);
    return false;
}

// Everything built, each once, whatever the order.
bool CheckBuiltOnce()
{
    UPackage* Package = FindPackage(TestPackageName);
    if (!Package || Package != ConstructTestPackage() || !Package->HasAnyPackageFlags(PKG_CompiledIn) ||
        Package->BodiesChecksum != 0x2B1C0DE5u)
    {
        return Fail("package not built once from its record");
    }
    std::set<std::string> Names;
    for (UObject* Object : GetObjectsWithOuter(Package))
    {
        // The duplicate must be caught at insertion: the set keeps one entry per name, so the
        // comparison below could not see a type built twice.
        if (!Names.insert(Object->GetName().ToStdString()).second)
        {
            return Fail("two objects of one name in the package");
        }
    }
    UClass* Class = ConstructTestGadgetClass();
    if (Class != UTestGadget::StaticClass() ||
        Names !=
            std::set<std::string>{"TestGadget", "TestSettings", "TestRawBlock", "ETestMood", "ETestColour"})
    {
        return Fail("not every type built, or built twice");
    }
    const TArray<UFunction*> Functions = Class->GetFunctions();
    const char* Expected[] = {"Blend", "Configure", "GetCount", "MakeSettings", "SetMood", "SetTuning"};
    // The two counts differ in reach: GetFunctions gives the class's functions, the outer query
    // every object inside the class. A stray second function object would show in the latter. Six
    // entries also make the indexing below valid.
    if (Functions.Num() != 6 || GetObjectsWithOuter(Class).Num() != 6)
    {
        return Fail("not six function objects");
    }
    for (int32 Index = 0; Index < 6; ++Index)
    {
        // A null native entry is refused before the comparison, because a function missing on both
        // sides would compare equal.
        if (Functions[Index]->GetFName() != FName(Expected[Index]) || !Functions[Index]->GetNativeFunc() ||
            Functions[Index]->GetNativeFunc() != Class->FindNativeFunction(Functions[Index]->GetFName()))
        {
            return Fail("functions out of link order or not bound to their natives");
        }
    }
    // Everything exists by now, so these routines must hand back what they built earlier; a new
    // object here would mean the result was not kept.
    if (ConstructGetCountFunction() != Class->FindFunctionByName("GetCount") ||
        ConstructTestSettingsStruct() != FTestSettings::StaticStruct() ||
        ConstructTestMoodEnum() != FindReflectedEnum(TestPackageName, "ETestMood") ||
        Class->FindPropertyByName("Settings") == nullptr)
    {
        return Fail("a second request gave another object");
    }
    const int32 NumObjects = FUObjectArray::Get().GetNumLiveObjects();
    ProcessNewlyLoadedObjects();
    if (FUObjectArray::Get().GetNumLiveObjects() != NumObjects)
    {
        return Fail("processing again built something");
    }
    return true;
}

bool RunBuildOrder(const FBuildOrderCase& Case)
{
    // Has to come before the first request, as any request may build the package.
    if (FindPackage(TestPackageName))
    {
        return Fail("something was built during static initialisation");
    }
    for (const std::function<void()>& Request : Case.Requests)
    {
        Request();
    }
    // Builds whatever the requests did not reach, so CheckBuiltOnce can expect the same full set
    // for every case.
    ProcessNewlyLoadedObjects();
    return CheckBuiltOnce();
}

class BuildOrder : public testing::TestWithParam<FBuildOrderCase>
{
};

TEST_P(BuildOrder, BuildsEveryTypeOnceInAnyOrder)
{
    // A fresh process per case: the binary is run again for this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must end through std::exit, since gtest counts a statement that simply returns as
    // a failed death test. It runs this test alone, so the other fixture's SetUpTestSuite does not
    // build anything there first.
    EXPECT_EXIT(std::exit(RunBuildOrder(GetParam()) ? 0 : 1), testing::ExitedWithCode(0), "");
}

// Each case enters the build at a different point. Function and class records point at each other:
// a function's names the class completion, and the class's names the routines that build its
// functions. Starting from either end must therefore still yield one object of each.
const FBuildOrderCase BuildOrderCases[] = {
    {"StartUpProcessing", {}},
    {"FunctionFirst",
     {[]
      {
          ConstructGetCountFunction();
      }}},
    {"ClassCompletionFirst",
     {[]
      {
          ConstructTestGadgetClass();
      }}},
    {"ClassCreationFirst",
     {[] { UTestGadget::StaticClass(); },
      []
      {
          // The class object exists here without having been completed; building the function asks
          // for its completion.
          ConstructConfigureFunction();
      }}},
    {"StructureThroughAParameter",
     {[] { ConstructConfigureFunction(); },
      []
      {
          FTestSettings::StaticStruct();
      }}},
    {"EnumerationFirst",
     {[] { ConstructTestMoodEnum(); },
      []
      {
          // The class's Tuning map has a key of this enumeration, so completing the class must
          // pick up the object built by the first request.
          ConstructTestGadgetClass();
      }}},
    {"PackageFirst",
     {[] { ConstructTestPackage(); },
      []
      {
          ConstructTestSettingsStruct();
      }}},
    {"LookupByReflectedName",
     {[]
      {
          FindReflectedClass(TestPackageName, "TestGadget");
      }}},
};

// The last argument names the instances after their cases, for example
// CompiledInRegistration/BuildOrder.BuildsEveryTypeOnceInAnyOrder/FunctionFirst, instead of by
// index.
INSTANTIATE_TEST_SUITE_P(CompiledInRegistration, BuildOrder, testing::ValuesIn(BuildOrderCases),
                         [](const testing::TestParamInfo<FBuildOrderCase>& Info) { return Info.param.Name; });

class CompiledInRegistration : public testing::Test
{
protected:
    // Runs once, before the fixture's first test.
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }
};

TEST_F(CompiledInRegistration, FindsTypesByReflectedNameOnly)
{
    UClass* Class = FindReflectedClass(TestPackageName, "TestGadget");
    ASSERT_EQ(Class, UTestGadget::StaticClass());
    EXPECT_EQ(FindReflectedClass("TestGadget"), Class);
    EXPECT_EQ(FindReflectedClass(TestPackageName, "UTestGadget"), nullptr);
    EXPECT_EQ(FindReflectedClass("UTestGadget"), nullptr);
    // A known name in the wrong package gives null; naming a package does not fall back to a
    // search of the others.
    EXPECT_EQ(FindReflectedClass("/Script/Elsewhere", "TestGadget"), nullptr);
    EXPECT_EQ(FindReflectedStruct(TestPackageName, "TestSettings"), FTestSettings::StaticStruct());
    EXPECT_EQ(FindReflectedStruct("FTestSettings"), nullptr);
    // The E is part of the enumeration's registered name and must be given, unlike the F refused
    // above.
    EXPECT_EQ(FindReflectedEnum("ETestMood"), ConstructTestMoodEnum());
    // A struct is not found as an enumeration, nor a class as a structure.
    EXPECT_EQ(FindReflectedEnum("TestSettings"), nullptr);
    EXPECT_EQ(FindReflectedStruct("TestGadget"), nullptr);
    // Types without a registration are found among their package's objects.
    EXPECT_EQ(FindReflectedClass("/Script/CoreUObject", "Function"), UFunction::StaticClass());
    EXPECT_EQ(FindReflectedStruct("Vector"), TBaseStructure<FVector>::Get());

    // Starts false so that a missing registration fails as well. The record name keeps the prefix,
    // UTestGadget, where the reflected name is TestGadget.
    bool bNotedWithoutPrefix = false;
    for (const FRegisteredType& Type : GetRegisteredTypes())
    {
        if (Type.Kind == FRegisteredType::EKind::Class && FName(Type.PackageName) == FName(TestPackageName))
        {
            bNotedWithoutPrefix =
                Type.ReflectedName == FName("TestGadget") && FString(Type.RecordName) == "UTestGadget";
        }
    }
    EXPECT_TRUE(bNotedWithoutPrefix);
}

TEST_F(CompiledInRegistration, ClassIsCompletedFromItsRecord)
{
    UClass* Class = UTestGadget::StaticClass();
    EXPECT_EQ(Class->GetOuter(), FindPackage(TestPackageName));
    EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
    EXPECT_EQ(Class->ClassWithin, UObject::StaticClass());
    EXPECT_EQ(Class->ClassConfigName, FName("Engine"));
    // The creation flag stays; completion adds the full set.
    EXPECT_EQ(Class->ClassFlags,
              CLASS_Intrinsic | CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers);
    EXPECT_FALSE(Class->IsAbstract());
    // Equals the native size, so it covers the inherited part and any padding, not just the sum of
    // the properties.
    EXPECT_EQ(Class->GetPropertiesSize(), int32(sizeof(UTestGadget)));

    struct FExpected
    {
        const char* Name;
        EFieldCastFlags Kind;
    };
    const FExpected Expected[] = {
        {"Speed", EFieldCastFlags::FloatProperty},     {"Count", EFieldCastFlags::IntProperty},
        {"Mood", EFieldCastFlags::ByteProperty},       {"Weights", EFieldCastFlags::ArrayProperty},
        {"bEnabled", EFieldCastFlags::BoolProperty},   {"Label", EFieldCastFlags::NameProperty},
        {"Settings", EFieldCastFlags::StructProperty}, {"Tuning", EFieldCastFlags::MapProperty},
        {"Precise", EFieldCastFlags::DoubleProperty},  {"Target", EFieldCastFlags::ObjectProperty},
    };
    // Stops the test on a mismatch, because the loop indexes Expected by the class's own count.
    // The ten entries are members; the element of Weights and the key and value of Tuning are not
    // counted.
    ASSERT_EQ(Class->NumProperties(), int32(std::size(Expected)));
    for (int32 Index = 0; Index < Class->NumProperties(); ++Index)
    {
        const FProperty* Property = Class->GetPropertyAt(Index);
        SCOPED_TRACE(Expected[Index].Name);
        EXPECT_EQ(Property->GetFName(), FName(Expected[Index].Name));
        EXPECT_TRUE(Property->IsA(Expected[Index].Kind));
        EXPECT_EQ(Property->PropertyFlags, CPF_Edit | CPF_NativeAccessSpecifierPublic);
        EXPECT_EQ(Property->GetFlags(), RF_Public | RF_Transient | RF_MarkAsNative);
        EXPECT_EQ(Property->ArrayDim, 1);
        EXPECT_EQ(Class->FindPropertyByName(Expected[Index].Name), Property);
    }
    const FArrayProperty* Weights = CastField<FArrayProperty>(Class->FindPropertyByName("Weights"));
    ASSERT_TRUE(Weights && Weights->Inner);
    EXPECT_TRUE(Weights->Inner->IsA(EFieldCastFlags::FloatProperty));
    // The element shares the array's name, yet a lookup of Weights finds the array, since inner
    // properties are not members of the class.
    EXPECT_EQ(Weights->Inner->GetFName(), FName("Weights"));
    // The member's edit and access flags are not handed down to its element.
    EXPECT_EQ(Weights->Inner->PropertyFlags, CPF_None);
    EXPECT_EQ(Weights->Inner->GetOwnerField(), Weights);
    const FMapProperty* Tuning = CastField<FMapProperty>(Class->FindPropertyByName("Tuning"));
    ASSERT_TRUE(Tuning && Tuning->KeyProp && Tuning->ValueProp);
    EXPECT_EQ(Tuning->KeyProp->GetFName(), FName("Tuning_Key"));
    EXPECT_EQ(CastField<FByteProperty>(Tuning->KeyProp)->Enum, ConstructTestMoodEnum());
    EXPECT_TRUE(Tuning->ValueProp->IsA(EFieldCastFlags::FloatProperty));
    EXPECT_EQ(Class->FindPropertyByName("Missing"), nullptr);

    // Although built on request, the default object is the native one.
    const UTestGadget* Default = Cast<UTestGadget>(Class->GetDefaultObject());
    ASSERT_NE(Default, nullptr);
    // Zeroed memory would read 0 here, so 1.5 shows that the default object was really
    // constructed.
    EXPECT_EQ(Default->Speed, 1.5f);
}

TEST(ReflectionBuilder, RefusesIncompleteRecords)
{
    UPackage* Package = CreatePackage("/Script/ReflectionBuilderTests");
    // Shared by all the cases below, so a refused list must leave nothing behind on it.
    UScriptStruct* Owner = NewObject<UScriptStruct>(Package, UScriptStruct::StaticClass(), "Incomplete");
    const FPropertyRecord ArrayWithoutElement[] = {
        {.NameUTF8 = "Values", .Kind = EPropertyKind::Array, .ArrayOps = &TArrayPropertyOps<float>::Ops}};
    // A map takes two records before it, key then value; here there is just one.
    const FPropertyRecord MapWithOneInner[] = {
        {.NameUTF8 = "Value", .Kind = EPropertyKind::Float},
        {.NameUTF8 = "Map", .Kind = EPropertyKind::Map, .MapOps = &TMapPropertyOps<int32, float>::Ops}};
    const FPropertyRecord StructWithoutType[] = {{.NameUTF8 = "Inner", .Kind = EPropertyKind::Struct}};
    // The element is present, which leaves the missing ArrayOps as the sole reason to refuse.
    const FPropertyRecord ArrayWithoutOps[] = {{.NameUTF8 = "Element", .Kind = EPropertyKind::Int},
                                               {.NameUTF8 = "Values", .Kind = EPropertyKind::Array}};
    const FPropertyRecord Unnamed[] = {{.Kind = EPropertyKind::Int}};
    const std::span<const FPropertyRecord> Cases[] = {ArrayWithoutElement, MapWithOneInner, StructWithoutType,
                                                      ArrayWithoutOps, Unnamed};
    for (const std::span<const FPropertyRecord>& Records : Cases)
    {
        // Problems accumulate across calls, so the test compares against the count before the
        // call: one refused list adds exactly one.
        const int32 NumProblems = ReflectionBuilder::GetBuildProblems().Num();
        EXPECT_FALSE(ReflectionBuilder::AddProperties(Owner, Records));
        EXPECT_EQ(ReflectionBuilder::GetBuildProblems().Num(), NumProblems + 1);
        // A list is refused as a whole. In MapWithOneInner the float record is valid by itself,
        // but it must not stay behind as a member.
        EXPECT_EQ(Owner->NumProperties(), 0);
    }
    // Postfix order: the map takes the two records before it; the first stays a member.
    const FPropertyRecord Complete[] = {
        {.NameUTF8 = "First", .Kind = EPropertyKind::Int},
        {.NameUTF8 = "Map_Key", .Kind = EPropertyKind::Int},
        {.NameUTF8 = "Map", .Kind = EPropertyKind::Float},
        {.NameUTF8 = "Map", .Kind = EPropertyKind::Map, .MapOps = &TMapPropertyOps<int32, float>::Ops}};
    EXPECT_TRUE(ReflectionBuilder::AddProperties(Owner, Complete));
    // Four records give two members: First at index 0 and Map at index 1, which owns the two
    // records between them. The value record may even carry the map's own name.
    ASSERT_EQ(Owner->NumProperties(), 2);
    EXPECT_EQ(CastField<FMapProperty>(Owner->GetPropertyAt(1))->KeyProp->GetFName(), FName("Map_Key"));
    // Removes the test's package from the process; Package must not be used after the collection.
    Package->MarkAsGarbage();
    CollectGarbage();
}
} // namespace
