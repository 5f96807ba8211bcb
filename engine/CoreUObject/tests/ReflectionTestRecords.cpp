// Reflection records of the test module "CoreUObjectTestModule": what a game module's records file
// holds. Nothing here runs during static initialisation except the three registrations at the end.

#include "Modules/ModuleManager.h"
#include "ReflectionTestTypes.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BaseStructure.h"
#include "UObject/BoolProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NativeFunctionRegistrar.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionRecords.h"
#include "UObject/Stack.h"
#include "UObject/StructProperty.h"

#include <iterator>

namespace
{
// The flag sets are shared by the records below. Members of the class use EditSet, while the
// members of FTestSettings use BlueprintSet, which adds CPF_BlueprintVisible.
constexpr EPropertyFlags EditSet = CPF_Edit | CPF_NativeAccessSpecifierPublic;
constexpr EPropertyFlags BlueprintSet = CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic;
constexpr EPropertyFlags ParmSet = CPF_Parm | CPF_NativeAccessSpecifierPublic;
// A return value is recorded as one more parameter, so it keeps CPF_Parm and is told apart from
// the inputs by the other two parameter flags.
constexpr EPropertyFlags ReturnSet =
    CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic;
constexpr EFunctionFlags GetterSet =
    FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure;
constexpr EFunctionFlags SetterSet = FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable;
} // namespace

// Package, enumerations and structures.

namespace
{
constexpr FPackageRecord TestPackageRecord{.NameUTF8 = TestPackageName,
                                           .PackageFlags = PKG_CompiledIn,
                                           .BodiesChecksum = 0x2B1C0DE5u,
                                           .DeclarationsChecksum = 0x0DECADE5u};
// The record is a template argument, so this is the address of a function made for that one
// record. Other records store the address as their outer, and nothing is constructed until
// somebody calls it.
constexpr auto PackageConstruction = &ReflectionBuilder::PackageConstruction<TestPackageRecord>;

constexpr FEnumeratorRecord TestMoodEnumerators[] = {{"Calm", Calm}, {"Excited", Excited}};
constexpr FEnumRecord TestMoodRecord{.OuterFunc = PackageConstruction,
                                     .NameUTF8 = "ETestMood",
                                     .CppTypeUTF8 = "ETestMood",
                                     .Enumerators = TestMoodEnumerators,
                                     .CppForm = UEnum::ECppForm::Regular};

// The enumerator names are written without their scope, and CppForm marks the enumeration as
// scoped. The casts are needed because a scoped enumeration does not convert to int64 by itself.
// Values need not be consecutive: Green is the second entry but has the value 5, so an index
// cannot stand in for a value.
constexpr FEnumeratorRecord TestColourEnumerators[] = {{"Red", int64(ETestColour::Red)},
                                                       {"Green", int64(ETestColour::Green)}};
constexpr FEnumRecord TestColourRecord{.OuterFunc = PackageConstruction,
                                       .NameUTF8 = "ETestColour",
                                       .CppTypeUTF8 = "ETestColour",
                                       .Enumerators = TestColourEnumerators,
                                       .CppForm = UEnum::ECppForm::EnumClass};

// Property records and the enumeration registrations go through these lookup functions, whereas
// ConstructTestMoodEnum calls the construction routine for the same record directly.
constexpr auto StaticEnumTestMood = &ReflectionBuilder::EnumLookup<TestMoodRecord>;
constexpr auto StaticEnumTestColour = &ReflectionBuilder::EnumLookup<TestColourRecord>;

// Offsets come from the compiler's layout, so they follow the structure when its members move.
// With a one-byte bool and a four-byte float, bSmooth is at 0 and Speed at 4. A new member still
// needs a record of its own to become visible to reflection.
constexpr FPropertyRecord TestSettingsMembers[] = {
    {.NameUTF8 = "bSmooth",
     .Kind = EPropertyKind::Bool,
     .PropertyFlags = BlueprintSet,
     .Offset = STRUCT_OFFSET(FTestSettings, bSmooth)},
    {.NameUTF8 = "Speed",
     .Kind = EPropertyKind::Float,
     .PropertyFlags = BlueprintSet,
     .Offset = STRUCT_OFFSET(FTestSettings, Speed)},
};
// STRUCT_Native promises native operations. They are not part of this record but come from the
// StructInfo entry at the end of the file, so the flag and that entry have to be kept together.
constexpr FStructRecord TestSettingsRecord{.OuterFunc = PackageConstruction,
                                           .NameUTF8 = "TestSettings",
                                           .Properties = TestSettingsMembers,
                                           .StructFlags = STRUCT_Native};

// No registered member: its native operations are all there is to it.
constexpr FStructRecord TestRawBlockRecord{
    .OuterFunc = PackageConstruction, .NameUTF8 = "TestRawBlock", .StructFlags = STRUCT_Native};
} // namespace

UPackage* ConstructTestPackage()
{
    return PackageConstruction();
}

// Goes straight to construction, unlike StaticEnumTestMood, so that a test can ask for this
// enumeration before or after the types that use it.
UEnum* ConstructTestMoodEnum()
{
    return ReflectionBuilder::EnumConstruction<TestMoodRecord>();
}

UScriptStruct* ConstructTestSettingsStruct()
{
    return ReflectionBuilder::StructConstruction<TestSettingsRecord>();
}

// Uses the lookup route, which is also the one registered in StructInfo. Records that need this
// structure name ConstructTestSettingsStruct instead.
UScriptStruct* FTestSettings::StaticStruct()
{
    return ReflectionBuilder::StructLookup<TestSettingsRecord>();
}

UScriptStruct* FTestRawBlock::StaticStruct()
{
    return ReflectionBuilder::StructLookup<TestRawBlockRecord>();
}

// Native entries: each reads its arguments in declaration order into locals with their initial
// values, steps over the end of the arguments, calls the member function and stores the result.

namespace
{
// The cast is unchecked: Context must be a UTestGadget. ExecMakeSettings is the one entry that
// does not use it, because its target is static.
UTestGadget* This(UObject* Context)
{
    return static_cast<UTestGadget*>(Context);
}

// Even without arguments the frame has to be stepped past their end before the call. Result must
// point to storage for an int32, matching the Int return record in GetCountParams.
void ExecGetCount(UObject* Context, FFrame& Stack, void* Result)
{
    Stack.Finish();
    *static_cast<int32*>(Result) = This(Context)->GetCount();
}

void ExecConfigure(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Result;
    // The local starts with the structure's own defaults, bSmooth false and Speed 6, and the step
    // is given its address to fill in.
    FTestSettings NewSettings;
    // The property type named in each step must agree with the Kind of the matching record in
    // ConfigureParams, and the steps must keep that order. Swapping the two would read the float's
    // argument as a structure.
    Stack.StepCompiledIn<FStructProperty>(&NewSettings);
    float Scale = 0.0f;
    Stack.StepCompiledIn<FFloatProperty>(&Scale);
    Stack.Finish();
    This(Context)->Configure(NewSettings, Scale);
}

void ExecSetTuning(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Result;
    FTestTuning NewTuning;
    // The whole map is read in one step, although SetTuningParams describes it with three records.
    Stack.StepCompiledIn<FMapProperty>(&NewTuning);
    Stack.Finish();
    This(Context)->SetTuning(NewTuning);
}

void ExecSetMood(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Result;
    // The parameter is recorded as a Byte with an enumeration attached, so it is read as a plain
    // uint8 and wrapped only for the call.
    uint8 NewMood = 0;
    Stack.StepCompiledIn<FByteProperty>(&NewMood);
    Stack.Finish();
    This(Context)->SetMood(TEnumAsByte<ETestMood>(NewMood));
}

void ExecBlend(UObject* Context, FFrame& Stack, void* Result)
{
    // Eight steps follow, one for each input record of BlendParams and in the same order. The
    // ninth record, ReturnValue, is not read from the frame: it describes what is written through
    // Result.
    FTransform Transform;
    Stack.StepCompiledIn<FStructProperty>(&Transform);
    FVector V;
    Stack.StepCompiledIn<FStructProperty>(&V);
    FQuat Q;
    Stack.StepCompiledIn<FStructProperty>(&Q);
    FName InLabel;
    Stack.StepCompiledIn<FNameProperty>(&InLabel);
    UObject* InTarget = nullptr;
    Stack.StepCompiledIn<FObjectProperty>(&InTarget);
    double Weight = 0.0;
    Stack.StepCompiledIn<FDoubleProperty>(&Weight);
    bool bFlag = false;
    Stack.StepCompiledIn<FBoolProperty>(&bFlag);
    int32 InCount = 0;
    Stack.StepCompiledIn<FIntProperty>(&InCount);
    Stack.Finish();
    *static_cast<FVector*>(Result) =
        This(Context)->Blend(Transform, V, Q, InLabel, InTarget, Weight, bFlag, InCount);
}

// MakeSettings is static, so the object is ignored here, in line with FUNC_Static in
// MakeSettingsRecord.
void ExecMakeSettings(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    bool bSmooth = false;
    Stack.StepCompiledIn<FBoolProperty>(&bSmooth);
    float InSpeed = 0.0f;
    Stack.StepCompiledIn<FFloatProperty>(&InSpeed);
    Stack.Finish();
    *static_cast<FTestSettings*>(Result) = UTestGadget::MakeSettings(bSmooth, InSpeed);
}

// The natives table, in the order of the function records.
constexpr FNameNativePtrPair GadgetNatives[] = {
    {"Blend", &ExecBlend},       {"Configure", &ExecConfigure},
    {"GetCount", &ExecGetCount}, {"MakeSettings", &ExecMakeSettings},
    {"SetMood", &ExecSetMood},   {"SetTuning", &ExecSetTuning},
};

// The natives registration, run once as the last step of class creation.
void RegisterGadgetNatives()
{
    // Each name in the table must equal the NameUTF8 of a function record, since the name is what
    // joins an entry to its function. This call re-enters UTestGadget::StaticClass while the class
    // is being created, so the Class variable there must already be set when this routine runs;
    // otherwise its null check would start the creation again.
    FNativeFunctionRegistrar::RegisterFunctions(UTestGadget::StaticClass(), GadgetNatives,
                                                int32(std::size(GadgetNatives)));
}
} // namespace

// Function records.

namespace
{
using ReflectionBuilder::FunctionConstruction;

// These records have no Offset, unlike those of class and structure members. The order is that of
// the C++ declaration with the return value last, and ExecBlend reads in the same order, so a
// change to the signature touches the declaration, these records and the entry.
constexpr FPropertyRecord BlendParams[] = {
    {.NameUTF8 = "Transform",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ParmSet,
     .StructFunc = &TBaseStructure<FTransform>::Get},
    {.NameUTF8 = "V",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ParmSet,
     .StructFunc = &TBaseStructure<FVector>::Get},
    {.NameUTF8 = "Q",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ParmSet,
     .StructFunc = &TBaseStructure<FQuat>::Get},
    {.NameUTF8 = "InLabel", .Kind = EPropertyKind::Name, .PropertyFlags = ParmSet},
    {.NameUTF8 = "InTarget",
     .Kind = EPropertyKind::Object,
     .PropertyFlags = ParmSet,
     .ClassFunc = &UObject::StaticClass},
    {.NameUTF8 = "Weight", .Kind = EPropertyKind::Double, .PropertyFlags = ParmSet},
    {.NameUTF8 = "bFlag", .Kind = EPropertyKind::Bool, .PropertyFlags = ParmSet},
    {.NameUTF8 = "InCount", .Kind = EPropertyKind::Int, .PropertyFlags = ParmSet},
    {.NameUTF8 = "ReturnValue",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ReturnSet,
     .StructFunc = &TBaseStructure<FVector>::Get},
};
// The record names the class as its outer while the class's function table names the construction
// of this record. The circle is harmless at compile time because both sides hold only function
// addresses.
constexpr FFunctionRecord BlendRecord{.OuterFunc = &ConstructTestGadgetClass,
                                      .NameUTF8 = "Blend",
                                      .Parameters = BlendParams,
                                      .FunctionFlags = SetterSet | FUNC_HasDefaults};

constexpr FPropertyRecord ConfigureParams[] = {
    {.NameUTF8 = "NewSettings",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ParmSet,
     .StructFunc = &ConstructTestSettingsStruct},
    {.NameUTF8 = "Scale", .Kind = EPropertyKind::Float, .PropertyFlags = ParmSet},
};
constexpr FFunctionRecord ConfigureRecord{.OuterFunc = &ConstructTestGadgetClass,
                                          .NameUTF8 = "Configure",
                                          .Parameters = ConfigureParams,
                                          .FunctionFlags = SetterSet};

// With a return value as the sole record, the function has no input, which is why ExecGetCount
// makes no step before Finish.
constexpr FPropertyRecord GetCountParams[] = {
    {.NameUTF8 = "ReturnValue", .Kind = EPropertyKind::Int, .PropertyFlags = ReturnSet},
};
constexpr FFunctionRecord GetCountRecord{.OuterFunc = &ConstructTestGadgetClass,
                                         .NameUTF8 = "GetCount",
                                         .Parameters = GetCountParams,
                                         .FunctionFlags = GetterSet};

constexpr FPropertyRecord MakeSettingsParams[] = {
    {.NameUTF8 = "bSmooth", .Kind = EPropertyKind::Bool, .PropertyFlags = ParmSet},
    {.NameUTF8 = "InSpeed", .Kind = EPropertyKind::Float, .PropertyFlags = ParmSet},
    {.NameUTF8 = "ReturnValue",
     .Kind = EPropertyKind::Struct,
     .PropertyFlags = ReturnSet,
     .StructFunc = &ConstructTestSettingsStruct},
};
// FUNC_Static has to match the C++ declaration, because ExecMakeSettings calls the function
// without an object.
constexpr FFunctionRecord MakeSettingsRecord{.OuterFunc = &ConstructTestGadgetClass,
                                             .NameUTF8 = "MakeSettings",
                                             .Parameters = MakeSettingsParams,
                                             .FunctionFlags = SetterSet | FUNC_Static};

// Kind gives the storage, one byte, and EnumFunc gives the meaning of its values.
constexpr FPropertyRecord SetMoodParams[] = {
    {.NameUTF8 = "NewMood",
     .Kind = EPropertyKind::Byte,
     .PropertyFlags = ParmSet,
     .EnumFunc = StaticEnumTestMood},
};
constexpr FFunctionRecord SetMoodRecord{.OuterFunc = &ConstructTestGadgetClass,
                                        .NameUTF8 = "SetMood",
                                        .Parameters = SetMoodParams,
                                        .FunctionFlags = SetterSet};

// A map parameter: its key record, then its value record, directly before it.
constexpr FPropertyRecord SetTuningParams[] = {
    {.NameUTF8 = "NewTuning_Key", .Kind = EPropertyKind::Byte, .EnumFunc = StaticEnumTestMood},
    {.NameUTF8 = "NewTuning", .Kind = EPropertyKind::Float},
    {.NameUTF8 = "NewTuning",
     .Kind = EPropertyKind::Map,
     .PropertyFlags = ParmSet,
     .MapOps = &TMapPropertyOps<TEnumAsByte<ETestMood>, float>::Ops},
};
// Three records make one parameter here. Only the map record carries ParmSet; the key and value
// records before it describe its contents and must stay directly in front of it.
constexpr FFunctionRecord SetTuningRecord{.OuterFunc = &ConstructTestGadgetClass,
                                          .NameUTF8 = "SetTuning",
                                          .Parameters = SetTuningParams,
                                          .FunctionFlags = SetterSet};
} // namespace

// This is the same instantiation that the class's Functions table lists for GetCount, so a test
// can request the function on its own, before it requests the class.
UFunction* ConstructGetCountFunction()
{
    return FunctionConstruction<GetCountRecord>();
}

UFunction* ConstructConfigureFunction()
{
    return FunctionConstruction<ConfigureRecord>();
}

// Class.

UClass* UTestGadget::StaticClass()
{
    // Created on the first request and kept for later ones. This stage supplies size, alignment,
    // constructor and natives; the functions and properties are described only in
    // ConstructTestGadgetClass.
    static UClass* Class = nullptr;
    if (!Class)
    {
        // Class is handed over to be filled in, as nothing else in this function assigns it. The
        // name is given without the U prefix, while the ClassInfo entry below uses the full C++
        // name.
        GetPrivateStaticClassBody(TestPackageName, "TestGadget", Class, &RegisterGadgetNatives,
                                  sizeof(UTestGadget), alignof(UTestGadget), CLASS_Intrinsic, CASTCLASS_None,
                                  "Engine", &UTestGadget::StaticDefaultConstructor, &UObject::StaticClass,
                                  &UObject::StaticClass);
    }
    return Class;
}

UClass* ConstructTestGadgetClass()
{
    // The tables are static because Record refers to them and is itself constexpr, which requires
    // addresses that are fixed for the whole run. A function needs an entry here, a function
    // record and a line in GadgetNatives.
    static constexpr FClassFunctionLinkInfo Functions[] = {
        {&FunctionConstruction<BlendRecord>, "Blend"},
        {&FunctionConstruction<ConfigureRecord>, "Configure"},
        {&FunctionConstruction<GetCountRecord>, "GetCount"},
        {&FunctionConstruction<MakeSettingsRecord>, "MakeSettings"},
        {&FunctionConstruction<SetMoodRecord>, "SetMood"},
        {&FunctionConstruction<SetTuningRecord>, "SetTuning"},
    };
    // Thirteen records describe ten members: Weights takes one extra record for its element, and
    // Tuning takes two for its key and value. Those extra records have no Offset of their own.
    // Received has no record, so reflection does not know about it or the object pointer inside
    // it.
    static constexpr FPropertyRecord Properties[] = {
        {.NameUTF8 = "Speed",
         .Kind = EPropertyKind::Float,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Speed)},
        {.NameUTF8 = "Count",
         .Kind = EPropertyKind::Int,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Count)},
        {.NameUTF8 = "Mood",
         .Kind = EPropertyKind::Byte,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Mood),
         .EnumFunc = StaticEnumTestMood},
        // An array property: its element record directly before it.
        {.NameUTF8 = "Weights", .Kind = EPropertyKind::Float},
        {.NameUTF8 = "Weights",
         .Kind = EPropertyKind::Array,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Weights),
         .ArrayOps = &TArrayPropertyOps<float>::Ops},
        {.NameUTF8 = "bEnabled",
         .Kind = EPropertyKind::Bool,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, bEnabled)},
        {.NameUTF8 = "Label",
         .Kind = EPropertyKind::Name,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Label)},
        {.NameUTF8 = "Settings",
         .Kind = EPropertyKind::Struct,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Settings),
         .StructFunc = &ConstructTestSettingsStruct},
        {.NameUTF8 = "Tuning_Key", .Kind = EPropertyKind::Byte, .EnumFunc = StaticEnumTestMood},
        {.NameUTF8 = "Tuning", .Kind = EPropertyKind::Float},
        {.NameUTF8 = "Tuning",
         .Kind = EPropertyKind::Map,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Tuning),
         .MapOps = &TMapPropertyOps<TEnumAsByte<ETestMood>, float>::Ops},
        {.NameUTF8 = "Precise",
         .Kind = EPropertyKind::Double,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Precise)},
        {.NameUTF8 = "Target",
         .Kind = EPropertyKind::Object,
         .PropertyFlags = EditSet,
         .Offset = STRUCT_OFFSET(UTestGadget, Target),
         .ClassFunc = &UObject::StaticClass},
    };
    // ClassNoRegisterFunc leads back to UTestGadget::StaticClass, so the class made there is the
    // one this record completes.
    static constexpr FClassRecord Record{.ClassNoRegisterFunc = &UTestGadget::StaticClass,
                                         .SuperClassFunc = &UObject::StaticClass,
                                         .PackageFunc = PackageConstruction,
                                         .ClassConfigNameUTF8 = "Engine",
                                         .Functions = Functions,
                                         .Properties = Properties,
                                         .ClassFlags =
                                             CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers};
    // This variable is separate from the one of the same name in StaticClass. There is no null
    // check here: each call passes it to ConstructClass, which therefore also has to deal with a
    // class that is already built.
    static UClass* Class = nullptr;
    ReflectionBuilder::ConstructClass(Class, Record);
    return Class;
}

// Registrations, made during static initialisation: they only record.

namespace
{
constexpr FClassRegisterCompiledInInfo ClassInfo[] = {
    {&ConstructTestGadgetClass, &UTestGadget::StaticClass, "UTestGadget"},
};
// CreateCppStructOps is instantiated for the C++ type and supplies the native operations that
// STRUCT_Native calls for. The names are those of the structure records, without the F prefix.
constexpr FStructRegisterCompiledInInfo StructInfo[] = {
    {&FTestRawBlock::StaticStruct, &UScriptStruct::CreateCppStructOps<FTestRawBlock>, "TestRawBlock"},
    {&FTestSettings::StaticStruct, &UScriptStruct::CreateCppStructOps<FTestSettings>, "TestSettings"},
};
constexpr FEnumRegisterCompiledInInfo EnumInfo[] = {
    {StaticEnumTestMood, "ETestMood"},
    {StaticEnumTestColour, "ETestColour"},
};

// One class, two structures and two enumerations are registered under the package name, five types
// in all, and the verifier test expects exactly that number. The tables are constexpr, so they are
// ready before this constructor runs. A type left out of them is not registered by this object.
const FRegisterCompiledInInfo TestTypesRegistration(TestPackageName, ClassInfo, StructInfo, EnumInfo);
const FRegisterCompiledInPackage TestPackageRegistration(&ConstructTestPackage, TestPackageName);
// Registers the module class under the module's name, separately from the types and the package
// above.
FStaticallyLinkedModuleRegistrant<FCoreUObjectTestModule> TestModuleRegistrant("CoreUObjectTestModule");
} // namespace
