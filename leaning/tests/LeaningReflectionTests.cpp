// What the engine knows of the leaning module after start-up, found by reflected names only.

#include "LeaningComponentBase.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BoolProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/Package.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ReflectionVerifier.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Compares the reflection data of one package with expected values written out as tables. The
// suite processes the compiled-in registrations once, then the tests look types up by package and
// name through the small find helpers. ExpectProperty is the shared check for class properties,
// structure members, function parameters and the inner properties of containers. The C++ types
// themselves serve only where sizes, memory or enumerator values are compared. Tests that create
// an instance mark it as garbage and collect it before they end.
const char* const PackageName = "/Script/D100AdaviduRidoDizurOzudoza";

// Compared for equality with the flags of properties, enumerations, structures and functions, so
// an unexpected extra flag fails just as a missing one does.
constexpr EObjectFlags NativeObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
constexpr EPropertyFlags EditorSet = CPF_Edit | CPF_NativeAccessSpecifierPublic;
// Differs from EditorSet by CPF_BlueprintVisible alone. The class properties use EditorSet and the
// members of SmoothParams use this one.
constexpr EPropertyFlags BlueprintSet = CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic;
constexpr EPropertyFlags InputParm = CPF_Parm | CPF_NativeAccessSpecifierPublic;
// A return value is an output parameter too, so it carries CPF_OutParm and CPF_ReturnParm on top
// of what InputParm holds.
constexpr EPropertyFlags ReturnParm =
    CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic;
// SetterSet plus FUNC_BlueprintPure. The function test also compares a function's expected flags
// with this set to decide whether it must have a return property.
constexpr EFunctionFlags GetterSet =
    FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure;
constexpr EFunctionFlags SetterSet = FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable;

UClass* FindLeaningClass()
{
    return FindReflectedClass(FName(PackageName), FName("LeaningComponentBase"));
}

UEnum* FindEnum(const char* Name)
{
    return FindReflectedEnum(FName(PackageName), FName(Name));
}

UScriptStruct* FindStruct(const char* Name)
{
    return FindReflectedStruct(FName(PackageName), FName(Name));
}

// A null object gives the text "<null>", so a failed lookup is reported as a readable mismatch and
// not as a crash. ExpectProperty relies on this exact text for a byte property without an
// enumeration.
std::string NameOf(const UObject* Object)
{
    return Object ? Object->GetName().ToStdString() : std::string("<null>");
}

std::string NameOf(const FField* Field)
{
    return Field ? Field->GetName().ToStdString() : std::string("<null>");
}

// One expected property: its name, kind, flags and, for a byte or a structure, the type it names.
struct FExpectedProperty
{
    const char* Name;
    EFieldCastFlags Kind;
    EPropertyFlags Flags;
    // Null on a byte property means that it must name no enumeration. A structure property has to
    // give a name, because its branch in ExpectProperty uses the value without a fallback.
    const char* TypeName = nullptr;
};

// The property's name, kind, flags, object flags, dimension and named type.
void ExpectProperty(const FProperty* Property, const FExpectedProperty& Expected)
{
    // A failed ASSERT returns from this helper only. The calling test carries on with its next
    // property, so one missing property does not hide the results of the others.
    ASSERT_NE(Property, nullptr) << Expected.Name;
    SCOPED_TRACE(Expected.Name);
    EXPECT_EQ(NameOf(Property), Expected.Name);
    EXPECT_EQ(Property->GetCastFlags(), Expected.Kind) << Property->GetKindName();
    EXPECT_EQ(Property->PropertyFlags, Expected.Flags);
    EXPECT_EQ(Property->GetFlags(), NativeObjectFlags);
    EXPECT_EQ(Property->ArrayDim, 1);
    // Kinds other than byte and structure skip both branches, so a TypeName given for them would
    // go unchecked.
    if (const FByteProperty* Byte = CastField<FByteProperty>(Property))
    {
        EXPECT_EQ(NameOf(Byte->Enum), Expected.TypeName ? Expected.TypeName : "<null>");
        // The name comparison before this gives a readable message; the pointer comparison then
        // proves that it is the very enumeration registered in this package and not another of the
        // same name.
        EXPECT_EQ(Byte->Enum, Expected.TypeName ? FindEnum(Expected.TypeName) : nullptr);
    }
    if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
    {
        EXPECT_EQ(NameOf(Struct->Struct), Expected.TypeName);
        EXPECT_EQ(Struct->Struct, FindStruct(Expected.TypeName));
    }
}

class FLeaningReflectionTest : public ::testing::Test
{
protected:
    // The test framework runs this once, before the first test of the suite, so every lookup in
    // the tests finds the types already built.
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }
};

TEST_F(FLeaningReflectionTest, EverythingRegisteredBuildsConsistentlyWithoutProblems)
{
    // Both calls return a list of problem texts, so an empty list is the pass and a failure shows
    // how the lists differ.
    EXPECT_EQ(VerifyCompiledInTypes(), TArray<FString>());
    EXPECT_EQ(ReflectionBuilder::GetBuildProblems(), TArray<FString>());
}

TEST_F(FLeaningReflectionTest, PackageIsCompiledInAndHoldsTheSixTypes)
{
    UPackage* Package = FindPackage(PackageName);
    ASSERT_NE(Package, nullptr);
    EXPECT_EQ(Package->GetPackageFlags(), PKG_CompiledIn);
    bool bPackageRegistered = false;
    for (const FRegisteredPackage& Registered : GetRegisteredPackages())
    {
        // The names are compared as text because two equal literals need not share an address.
        // Construct is tested before it is called, and calling it must return the package that
        // FindPackage found, not a second one.
        bPackageRegistered |= std::string(Registered.PackageName) == PackageName && Registered.Construct &&
                              Registered.Construct() == Package;
    }
    EXPECT_TRUE(bPackageRegistered);

    std::vector<std::string> Names;
    for (UObject* Object : GetObjectsWithOuter(Package))
    {
        Names.push_back(NameOf(Object));
    }
    // Sorting makes the check independent of the order in which objects are returned. The
    // comparison is by character code, so "LeanTargetVectors" comes before "LeaningComponentBase":
    // they first differ at "T" (84) against "i" (105).
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names,
              (std::vector<std::string>{"Activation", "EAngleCalculationActivation", "ELeanInterpolationName",
                                        "LeanTargetVectors", "LeaningComponentBase", "SmoothParams"}));
}

TEST_F(FLeaningReflectionTest, RegistrationListsEachKindInItsOrder)
{
    std::vector<std::string> Classes, Structs, Enums;
    for (const FRegisteredType& Type : GetRegisteredTypes())
    {
        if (std::string(Type.PackageName) != PackageName)
        {
            continue;
        }
        // Whatever is neither a class nor a structure goes to Enums, so a record of an unforeseen
        // kind would fail that list. Splitting by kind checks the order within each kind and
        // leaves the order between kinds open.
        std::vector<std::string>& List = Type.Kind == FRegisteredType::EKind::Class    ? Classes
                                         : Type.Kind == FRegisteredType::EKind::Struct ? Structs
                                                                                       : Enums;
        // Each entry joins the record name and the reflected name. For the class they differ by
        // the prefix, giving "ULeaningComponentBase=LeaningComponentBase"; for the other types
        // both halves are equal.
        List.push_back(std::string(Type.RecordName) + "=" + Type.ReflectedName.ToString().ToStdString());
    }
    EXPECT_EQ(Classes, (std::vector<std::string>{"ULeaningComponentBase=LeaningComponentBase"}));
    EXPECT_EQ(Structs,
              (std::vector<std::string>{"LeanTargetVectors=LeanTargetVectors", "SmoothParams=SmoothParams"}));
    EXPECT_EQ(Enums, (std::vector<std::string>{"Activation=Activation",
                                               "EAngleCalculationActivation=EAngleCalculationActivation",
                                               "ELeanInterpolationName=ELeanInterpolationName"}));
}

TEST_F(FLeaningReflectionTest, ClassIsAConfigComponentThatCanBeInstanced)
{
    UClass* Class = FindLeaningClass();
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(FindReflectedClass(FName("LeaningComponentBase")), Class);
    // The name with its prefix is only the registration record's.
    EXPECT_EQ(FindReflectedClass(FName(PackageName), FName("ULeaningComponentBase")), nullptr);
    EXPECT_EQ(FindReflectedClass(FName("ULeaningComponentBase")), nullptr);

    UClass* ActorComponent = FindReflectedClass(FName("/Script/Engine"), FName("ActorComponent"));
    ASSERT_NE(ActorComponent, nullptr);
    EXPECT_EQ(NameOf(Class->GetOuter()), PackageName);
    EXPECT_EQ(Class->GetSuperClass(), ActorComponent);
    EXPECT_EQ(Class->ClassWithin, FindReflectedClass(FName("/Script/CoreUObject"), FName("Object")));
    EXPECT_EQ(Class->ClassConfigName, FName("Engine"));
    EXPECT_EQ(Class->ClassConfigName, ActorComponent->ClassConfigName);

    // The full set, plus the compiled-into-the-executable flag given at creation; the same as the
    // super class's without abstract.
    EXPECT_EQ(Class->ClassFlags, CLASS_Config | CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                                     CLASS_DefaultToInstanced | CLASS_HasInstancedReference |
                                     CLASS_Intrinsic);
    EXPECT_EQ(Class->ClassFlags, ActorComponent->ClassFlags & ~CLASS_Abstract);
    EXPECT_TRUE(ActorComponent->IsAbstract());
    EXPECT_FALSE(Class->IsAbstract());
    // No cast flag of its own: only what it inherits.
    EXPECT_EQ(Class->ClassCastFlags, ActorComponent->ClassCastFlags);

    // The class is passed at run time and the C++ type is just UObject, so the instance is made
    // from reflection data alone. It is marked and collected below to leave nothing for later
    // tests.
    UObject* Instance = NewObject<UObject>(nullptr, Class, FName("ReflectedLeaning"));
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetClass(), Class);
    Instance->MarkAsGarbage();
    CollectGarbage();
}

TEST_F(FLeaningReflectionTest, SixEditableValuesAsSevenPropertyRecordsWithTheirDefaults)
{
    UClass* Class = FindLeaningClass();
    ASSERT_NE(Class, nullptr);
    // The order matters: entry N is compared with property N of the class.
    const FExpectedProperty Expected[] = {
        {"LeanIntensity", FFloatProperty::StaticCastFlags, EditorSet},
        {"LeanLimit_inDegree", FFloatProperty::StaticCastFlags, EditorSet},
        {"ComponentActivation", FByteProperty::StaticCastFlags, EditorSet, "Activation"},
        {"LeanInterpolationSpeed", FArrayProperty::StaticCastFlags, EditorSet},
        {"DebugView", FBoolProperty::StaticCastFlags, EditorSet},
        {"AngleCalculation", FByteProperty::StaticCastFlags, EditorSet, "EAngleCalculationActivation"},
    };
    // An ASSERT, since the loop runs to the class's own count and a seventh property would read
    // past the end of Expected.
    ASSERT_EQ(Class->NumProperties(), int32(std::size(Expected)));
    for (int32 Index = 0; Index < Class->NumProperties(); ++Index)
    {
        ExpectProperty(Class->GetPropertyAt(Index), Expected[Index]);
    }
    const FArrayProperty* Speeds =
        CastField<FArrayProperty>(Class->FindPropertyByName(FName("LeanInterpolationSpeed")));
    ASSERT_NE(Speeds, nullptr);
    // This is the seventh record of the test's name. It describes one array element, repeats the
    // array's name and has no flags of its own, as the edit flags sit on the array. It belongs to
    // the array property, so the class's count stays at six.
    ExpectProperty(Speeds->Inner, {"LeanInterpolationSpeed", FFloatProperty::StaticCastFlags, CPF_None});
    EXPECT_EQ(Speeds->Inner->GetOwnerField(), Speeds);

    // Read through the properties from a new instance, as the constructor leaves it. Not from the class
    // default object: it would live until exit, and a component destroyed at exit may still ask for
    // classes after the engine's own statics are gone.
    UObject* Defaults = NewObject<UObject>(nullptr, Class, FName("DefaultLeaning"));
    ASSERT_NE(Defaults, nullptr);
    // Answers -1 when the property is missing or of another kind. The expected defaults are 3 and
    // 35, so a failed lookup cannot pass as a value.
    auto Float = [&](const char* Name)
    {
        const auto* Property = CastField<FFloatProperty>(Class->FindPropertyByName(FName(Name)));
        return Property ? Property->GetPropertyValue_InContainer(Defaults) : -1.f;
    };
    auto Byte = [&](const char* Name)
    {
        const auto* Property = CastField<FByteProperty>(Class->FindPropertyByName(FName(Name)));
        // A byte holds 0 to 255, so -1 can only mean that the lookup failed.
        return Property ? int(Property->GetPropertyValue_InContainer(Defaults)) : -1;
    };
    EXPECT_EQ(Float("LeanIntensity"), 3.0f);
    EXPECT_EQ(Float("LeanLimit_inDegree"), 35.0f);
    EXPECT_EQ(Byte("ComponentActivation"), int(Active));
    EXPECT_EQ(Byte("AngleCalculation"), int(On));
    const auto* Debug = CastField<FBoolProperty>(Class->FindPropertyByName(FName("DebugView")));
    ASSERT_NE(Debug, nullptr);
    EXPECT_FALSE(Debug->GetPropertyValue_InContainer(Defaults));
    // The helper needs both the array property, which knows the element type, and the address of
    // the array inside this instance.
    FScriptArrayHelper Array(Speeds, Speeds->ContainerPtrToValuePtr(Defaults));
    ASSERT_EQ(Array.Num(), 2);
    // Exact equality works because both sides are single precision. Against the double 5.24 it
    // would fail, since 5.24 has no exact binary form.
    EXPECT_EQ(FFloatProperty::GetPropertyValue(Array.GetRawPtr(0)), 5.24f);
    EXPECT_EQ(FFloatProperty::GetPropertyValue(Array.GetRawPtr(1)), 17.5f);
    Defaults->MarkAsGarbage();
    CollectGarbage();
}

TEST_F(FLeaningReflectionTest, EditorEditsTheSixValuesAndBlueprintOnlyTheStructureMembers)
{
    UClass* Class = FindLeaningClass();
    UScriptStruct* Smooth = FindStruct("SmoothParams");
    ASSERT_NE(Class, nullptr);
    ASSERT_NE(Smooth, nullptr);
    // Used with HasAnyPropertyFlags under EXPECT_FALSE, so a single one of these flags on a
    // property is enough to fail.
    const EPropertyFlags NotEditable = CPF_DisableEditOnTemplate | CPF_DisableEditOnInstance | CPF_EditConst;
    for (const FProperty* Property : Class->GetProperties())
    {
        EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Edit)) << NameOf(Property);
        EXPECT_FALSE(Property->HasAnyPropertyFlags(NotEditable | CPF_BlueprintVisible)) << NameOf(Property);
    }
    ASSERT_EQ(Smooth->NumProperties(), 2);
    for (const FProperty* Property : Smooth->GetProperties())
    {
        // HasAll is needed here: with HasAny, a member that only the editor can edit would pass
        // without being visible to Blueprint.
        EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible)) << NameOf(Property);
        // Visible without the read-only flag means that Blueprint may write the member as well as
        // read it.
        EXPECT_FALSE(Property->HasAnyPropertyFlags(NotEditable | CPF_BlueprintReadOnly)) << NameOf(Property);
    }
}

struct FExpectedEnum
{
    const char* Name;
    const char* Enumerators[2];
};

TEST_F(FLeaningReflectionTest, EnumerationsArePlainWithTwoBareEnumerators)
{
    const FExpectedEnum Expected[] = {
        {"Activation", {"Active", "Inactive"}},
        {"EAngleCalculationActivation", {"On", "Off"}},
        {"ELeanInterpolationName",
         {"DefaultLeanInterpolationWhenMoving", "TransitionspeedToTheDefaultCharacterRotation"}},
    };
    for (const FExpectedEnum& Case : Expected)
    {
        SCOPED_TRACE(Case.Name);
        UEnum* Enum = FindEnum(Case.Name);
        ASSERT_NE(Enum, nullptr);
        EXPECT_EQ(NameOf(Enum->GetOuter()), PackageName);
        EXPECT_EQ(Enum->GetFlags(), NativeObjectFlags);
        EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::Regular);
        EXPECT_EQ(Enum->GetEnumFlags(), EEnumFlags::None);
        EXPECT_EQ(Enum->CppType, FString(Case.Name));
        // Exactly two entries, so no extra one such as a maximum value is listed. It also keeps
        // the index within Enumerators, which has room for two.
        ASSERT_EQ(Enum->NumEnums(), 2);
        for (int32 Index = 0; Index < 2; ++Index)
        {
            EXPECT_EQ(Enum->GetNameByIndex(Index), FName(Case.Enumerators[Index]));
            // Values follow the order of declaration from 0, so Active is 0 and Inactive is 1. The
            // next check goes back from value to name and must reach the same enumerator.
            EXPECT_EQ(Enum->GetValueByIndex(Index), Index);
            EXPECT_EQ(Enum->GetNameByValue(Index), FName(Case.Enumerators[Index]));
            // Not qualified with the enumeration's name.
            const std::string Qualified = std::string(Case.Name) + "::" + Case.Enumerators[Index];
            EXPECT_FALSE(Enum->IsValidEnumName(FName(Qualified.c_str())));
        }
    }
}

TEST_F(FLeaningReflectionTest, SmoothParamsConstructsToItsDefaultsEitherWay)
{
    UScriptStruct* Struct = FindStruct("SmoothParams");
    ASSERT_NE(Struct, nullptr);
    EXPECT_EQ(NameOf(Struct->GetOuter()), PackageName);
    EXPECT_EQ(Struct->GetSuperStruct(), nullptr);
    EXPECT_EQ(Struct->StructFlags, STRUCT_Native);
    EXPECT_EQ(Struct->GetFlags(), NativeObjectFlags);
    // Ties the reflected size to the compiled type, so a member added to the C++ structure that
    // enlarges it is noticed here even if it has no property.
    EXPECT_EQ(Struct->GetPropertiesSize(), int32(sizeof(SmoothParams)));
    EXPECT_EQ(Struct->GetMinAlignment(), int32(alignof(SmoothParams)));
    ASSERT_EQ(Struct->NumProperties(), 2);
    ExpectProperty(Struct->GetPropertyAt(0),
                   {"SmoothInterpolation", FBoolProperty::StaticCastFlags, BlueprintSet});
    ExpectProperty(Struct->GetPropertyAt(1),
                   {"InterpolationSpeed", FFloatProperty::StaticCastFlags, BlueprintSet});

    UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
    ASSERT_NE(Ops, nullptr);
    EXPECT_EQ(Ops->GetSize(), int32(sizeof(SmoothParams)));
    EXPECT_EQ(Ops->GetAlignment(), int32(alignof(SmoothParams)));
    for (const bool bValueInit : {true, false})
    {
        alignas(SmoothParams) unsigned char Memory[sizeof(SmoothParams)];
        // Fills the memory with a non-zero pattern, so a construct call that wrote nothing could
        // not be mistaken for one that set false and 6.0.
        std::memset(Memory, 0x5A, sizeof(Memory));
        // Both ways must give the same defaults, unlike LeanTargetVectors, where the call without
        // value initialisation leaves the bytes untouched.
        bValueInit ? Ops->Construct(Memory) : Ops->ConstructWithoutValueInit(Memory);
        const auto* Value = reinterpret_cast<const SmoothParams*>(Memory);
        EXPECT_FALSE(Value->SmoothInterpolation) << bValueInit;
        EXPECT_EQ(Value->InterpolationSpeed, 6.0f) << bValueInit;
        Ops->Destruct(Memory);
    }

    // Both speeds differ from the default 6.0, so a skipped copy is noticed; the 0.0 also shows
    // that a zero is copied like any other value.
    const SmoothParams Source[2] = {{true, 0.0f}, {false, -2.5f}};
    SmoothParams Dest[3] = {};
    Ops->Copy(Dest, Source, 2);
    EXPECT_TRUE(Dest[0].SmoothInterpolation);
    EXPECT_EQ(Dest[0].InterpolationSpeed, 0.0f);
    EXPECT_FALSE(Dest[1].SmoothInterpolation);
    EXPECT_EQ(Dest[1].InterpolationSpeed, -2.5f);
    // The third element was not part of the run of 2, so it still has the 6.0 from its own
    // initialisation.
    EXPECT_EQ(Dest[2].InterpolationSpeed, 6.0f);
}

TEST_F(FLeaningReflectionTest, LeanTargetVectorsIsFortyEightRawBytes)
{
    UScriptStruct* Struct = FindStruct("LeanTargetVectors");
    ASSERT_NE(Struct, nullptr);
    EXPECT_EQ(NameOf(Struct->GetOuter()), PackageName);
    EXPECT_EQ(Struct->GetSuperStruct(), nullptr);
    EXPECT_EQ(Struct->StructFlags, STRUCT_Native);
    // With no properties, the layout is known only by its size of 48 and alignment of 8, which is
    // why the rest of the test works on raw bytes.
    EXPECT_EQ(Struct->NumProperties(), 0);
    EXPECT_EQ(Struct->GetPropertiesSize(), 48);
    EXPECT_EQ(Struct->GetMinAlignment(), 8);
    UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
    ASSERT_NE(Ops, nullptr);
    EXPECT_EQ(Ops->GetSize(), 48);
    EXPECT_EQ(Ops->GetAlignment(), 8);

    const std::vector<unsigned char> Zeroes(48, 0x00), Pattern(48, 0xA7);
    alignas(8) unsigned char Memory[48];
    std::memset(Memory, 0xA7, sizeof(Memory));
    // Has to leave the 0xA7 pattern as it is, and so does Destruct after it. Only Construct below
    // clears all 48 bytes, and starting from the pattern proves that it wrote them.
    Ops->ConstructWithoutValueInit(Memory);
    EXPECT_EQ(std::vector<unsigned char>(Memory, Memory + 48), Pattern);
    Ops->Destruct(Memory);
    EXPECT_EQ(std::vector<unsigned char>(Memory, Memory + 48), Pattern);
    Ops->Construct(Memory);
    EXPECT_EQ(std::vector<unsigned char>(Memory, Memory + 48), Zeroes);

    // Two values copied byte for byte; the third, past the run, and a run of 0 copy nothing.
    alignas(8) unsigned char Source[96], Dest[144];
    for (int Index = 0; Index < 96; ++Index)
    {
        // Bytes run from 1 to 96, all different, so a shifted or repeated byte in the copy is
        // caught. None equals the 0xEE (238) that fills Dest.
        Source[Index] = static_cast<unsigned char>(Index + 1);
    }
    std::memset(Dest, 0xEE, sizeof(Dest));
    // The empty run goes first, while Dest is still one uniform fill, so a single written byte
    // would show.
    Ops->Copy(Dest, Source, 0);
    EXPECT_EQ(std::vector<unsigned char>(Dest, Dest + 144), std::vector<unsigned char>(144, 0xEE));
    Ops->Copy(Dest, Source, 2);
    EXPECT_EQ(std::memcmp(Dest, Source, 96), 0);
    // A run of 2 covers 2 * 48 = 96 bytes, so the last 48 of the 144 must keep their fill.
    EXPECT_EQ(std::vector<unsigned char>(Dest + 96, Dest + 144), std::vector<unsigned char>(48, 0xEE));
}

struct FExpectedFunction
{
    const char* Name;
    EFunctionFlags Flags;
    // In declaration order, with a return value listed as the last entry.
    std::vector<FExpectedProperty> Parameters;
};

TEST_F(FLeaningReflectionTest, EightFunctionsInOrderWithTheirParametersAndNativeEntries)
{
    UClass* Class = FindLeaningClass();
    ASSERT_NE(Class, nullptr);
    // Shared by SetNewLeanIntensity and SetNewLeanLimit, which both take this structure ahead of
    // their float.
    const FExpectedProperty SmoothInterpolation{"SmoothInterpolation", FStructProperty::StaticCastFlags,
                                                InputParm, "SmoothParams"};
    // One order serves three views of the class: the function array, the native lookup table and
    // the Children chain are all compared with this table by index.
    const FExpectedFunction Expected[] = {
        {"GetLeanAngle", GetterSet, {{"ReturnValue", FIntProperty::StaticCastFlags, ReturnParm}}},
        {"GetOverallAngle", GetterSet, {{"ReturnValue", FIntProperty::StaticCastFlags, ReturnParm}}},
        {"GetOverallAnglePrecise", GetterSet, {{"ReturnValue", FFloatProperty::StaticCastFlags, ReturnParm}}},
        {"GetPreciseLeanAngle", GetterSet, {{"ReturnValue", FFloatProperty::StaticCastFlags, ReturnParm}}},
        {"SetNewLeanIntensity",
         SetterSet,
         {SmoothInterpolation, {"NewLeanIntensity", FFloatProperty::StaticCastFlags, InputParm}}},
        {"SetNewLeanInterpolation",
         SetterSet,
         {{"NewLeanInterpolation", FMapProperty::StaticCastFlags, InputParm}}},
        {"SetNewLeanLimit",
         SetterSet,
         {SmoothInterpolation, {"NewLeanLimit", FFloatProperty::StaticCastFlags, InputParm}}},
        {"ToggleActivation",
         SetterSet,
         {{"NewComponentActivation", FByteProperty::StaticCastFlags, InputParm, "Activation"}}},
    };

    const TArray<UFunction*> Functions = Class->GetFunctions();
    const TArray<UClass::FNativeFunctionLookup>& Natives = Class->GetNativeFunctionLookupTable();
    ASSERT_EQ(Functions.Num(), 8);
    ASSERT_EQ(Natives.Num(), 8);
    // Walks the Children chain in step with the index. The null test when advancing turns a chain
    // that is too short into failed comparisons, not a crash.
    const UField* Linked = Class->Children;
    for (int32 Index = 0; Index < 8; ++Index)
    {
        const FExpectedFunction& Case = Expected[Index];
        SCOPED_TRACE(Case.Name);
        UFunction* Function = Functions[Index];
        EXPECT_EQ(NameOf(Function), Case.Name);
        // ExcludeSuper makes sure that the function is found on this class itself and not on a
        // parent.
        EXPECT_EQ(Function, Class->FindFunctionByName(FName(Case.Name), EIncludeSuperFlag::ExcludeSuper));
        EXPECT_EQ(Linked, Function);
        Linked = Linked ? Linked->Next : nullptr;
        EXPECT_EQ(Function->GetOuterUClass(), Class);
        EXPECT_EQ(Function->GetSuperFunction(), nullptr);
        EXPECT_EQ(Function->FunctionFlags, Case.Flags);
        EXPECT_EQ(Function->GetFlags(), NativeObjectFlags);
        EXPECT_EQ(Function->RPCId, 0);
        EXPECT_EQ(Function->RPCResponseId, 0);

        EXPECT_EQ(Natives[Index].Name, FName(Case.Name));
        EXPECT_NE(Natives[Index].Pointer, nullptr);
        // The function object and the lookup table must hold the same entry pointer, or a call by
        // name and a call through the table could end in different code.
        EXPECT_EQ(Function->GetNativeFunc(), Natives[Index].Pointer);

        // The return value counts as a parameter here: GetLeanAngle takes no input and still has a
        // count of 1.
        EXPECT_EQ(Function->NumParms, int32(Case.Parameters.size()));
        ASSERT_EQ(Function->NumProperties(), int32(Case.Parameters.size()));
        for (int32 Parm = 0; Parm < Function->NumProperties(); ++Parm)
        {
            ExpectProperty(Function->GetPropertyAt(Parm), Case.Parameters[Parm]);
        }
        const FProperty* Return = Function->GetReturnProperty();
        // The expected flags stand in for a separate column: the four getters must have a return
        // property and the four setters must not.
        EXPECT_EQ(Return != nullptr, Case.Flags == GetterSet);
        if (Return)
        {
            EXPECT_EQ(Return, Function->GetPropertyAt(Function->NumProperties() - 1));
            EXPECT_EQ(Function->ReturnValueOffset, Return->GetOffset_ForInternal());
        }
    }
    // After eight steps the chain must have ended, so a ninth linked field fails here.
    EXPECT_EQ(Linked, nullptr);
}

TEST_F(FLeaningReflectionTest, MapParameterHasAByteKeyNamingTheInterpolationNameAndAFloatValue)
{
    UClass* Class = FindLeaningClass();
    ASSERT_NE(Class, nullptr);
    UFunction* Function = Class->FindFunctionByName(FName("SetNewLeanInterpolation"));
    ASSERT_NE(Function, nullptr);
    const FMapProperty* Map =
        CastField<FMapProperty>(Function->FindPropertyByName(FName("NewLeanInterpolation")));
    ASSERT_NE(Map, nullptr);
    // The key's name is the map's name with "_Key" added, while the value keeps the map's name
    // unchanged. Neither has flags, because the parameter flags sit on the map property itself.
    ExpectProperty(Map->KeyProp, {"NewLeanInterpolation_Key", FByteProperty::StaticCastFlags, CPF_None,
                                  "ELeanInterpolationName"});
    ExpectProperty(Map->ValueProp, {"NewLeanInterpolation", FFloatProperty::StaticCastFlags, CPF_None});
    EXPECT_EQ(Map->KeyProp->GetOwnerField(), Map);
    EXPECT_EQ(Map->ValueProp->GetOwnerField(), Map);
    ASSERT_NE(Map->Ops, nullptr);
    // The reflected map operations must agree with the C++ map type on size, since they work on
    // the memory of such a map. The key is the enumeration stored as a byte, in line with the byte
    // property above.
    EXPECT_EQ(Map->Ops->Size, int32(sizeof(TMap<TEnumAsByte<ELeanInterpolationName>, float>)));
}

} // namespace
