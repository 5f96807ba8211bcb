// Reflection records of "/Script/D100AdaviduRidoDizurOzudoza": the leaning component's class with its
// properties and Blueprint functions, the natives table and native entries, the two structures and
// the three enumerations, and their compiled-in registration.

#include "LeaningComponentBase.h"
#include "UObject/ArrayProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/MapProperty.h"
#include "UObject/NativeFunctionRegistrar.h"
#include "UObject/NumericProperty.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionRecords.h"
#include "UObject/Stack.h"
#include "UObject/StructProperty.h"

#include <cstring>

namespace
{
// The package record, the two registration objects at namespace scope and StaticClass share this
// spelling, so the types and their package cannot drift apart. The module registrant in
// LeaningModule.cpp repeats the part after "/Script/" as a literal of its own, so a rename has to
// change both.
constexpr const TCHAR* LeaningPackageName = "/Script/D100AdaviduRidoDizurOzudoza";

using FLeanInterpolationMap = TMap<TEnumAsByte<ELeanInterpolationName>, float>;

using ReflectionBuilder::EnumConstruction;
using ReflectionBuilder::EnumLookup;
using ReflectionBuilder::FunctionConstruction;
using ReflectionBuilder::StructConstruction;
using ReflectionBuilder::StructLookup;

// Kept as a compile-time constant because it is a template argument of PackageConstruction below.
constexpr FPackageRecord LeaningPackageRecord{.NameUTF8 = LeaningPackageName, .PackageFlags = PKG_CompiledIn};
// Binding the record as a template argument gives a plain function pointer without parameters, the
// form in which the records below take their outer.
constexpr auto ConstructLeaningPackage = &ReflectionBuilder::PackageConstruction<LeaningPackageRecord>;

// Enumerations: plain and unscoped, so registered under their bare enumerator names.

constexpr FEnumeratorRecord ActivationEnumerators[] = {{"Active", Active}, {"Inactive", Inactive}};
constexpr FEnumRecord ActivationRecord{.OuterFunc = ConstructLeaningPackage,
                                       .NameUTF8 = "Activation",
                                       .CppTypeUTF8 = "Activation",
                                       .Enumerators = ActivationEnumerators};

// The numbers come from the enumerators themselves and follow any renumbering of the enum. The
// strings do not: a renamed enumerator has to be respelled here by hand.
constexpr FEnumeratorRecord AngleCalculationEnumerators[] = {{"On", On}, {"Off", Off}};
constexpr FEnumRecord AngleCalculationRecord{.OuterFunc = ConstructLeaningPackage,
                                             .NameUTF8 = "EAngleCalculationActivation",
                                             .CppTypeUTF8 = "EAngleCalculationActivation",
                                             .Enumerators = AngleCalculationEnumerators};

// These values double as indexes into LeanInterpolationSpeed: the constructor puts 5.24 in entry
// 0, the moving speed, and 17.5 in entry 1, the return to upright. A further enumerator also needs
// a default there and a place in the name list of SetNewLeanInterpolation, which ignores keys it
// does not look up.
constexpr FEnumeratorRecord LeanInterpolationNameEnumerators[] = {
    {"DefaultLeanInterpolationWhenMoving", DefaultLeanInterpolationWhenMoving},
    {"TransitionspeedToTheDefaultCharacterRotation", TransitionspeedToTheDefaultCharacterRotation},
};
constexpr FEnumRecord LeanInterpolationNameRecord{.OuterFunc = ConstructLeaningPackage,
                                                  .NameUTF8 = "ELeanInterpolationName",
                                                  .CppTypeUTF8 = "ELeanInterpolationName",
                                                  .Enumerators = LeanInterpolationNameEnumerators};

// Structures.

// Editable in the editor and readable and writable in Blueprint.
constexpr EPropertyFlags BlueprintSet = CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic;

// Offsets are taken from the structure, so reordering its members needs no change here, while a
// new member stays unknown to Blueprint until it gets a record. The setters read
// InterpolationSpeed only when SmoothInterpolation is true; otherwise the new value is stored at
// once and the speed has no effect.
constexpr FPropertyRecord SmoothParamsMembers[] = {
    {.NameUTF8 = "SmoothInterpolation",
     .Kind = EPropertyKind::Bool,
     .PropertyFlags = BlueprintSet,
     .Offset = STRUCT_OFFSET(SmoothParams, SmoothInterpolation)},
    {.NameUTF8 = "InterpolationSpeed",
     .Kind = EPropertyKind::Float,
     .PropertyFlags = BlueprintSet,
     .Offset = STRUCT_OFFSET(SmoothParams, InterpolationSpeed)},
};
// Size and alignment come from the compiler, so they stay right when the structure grows, even by
// a member without a record.
constexpr FStructRecord SmoothParamsRecord{.OuterFunc = ConstructLeaningPackage,
                                           .NameUTF8 = "SmoothParams",
                                           .Properties = SmoothParamsMembers,
                                           .StructFlags = STRUCT_Native,
                                           .SizeOf = int32(sizeof(SmoothParams)),
                                           .AlignOf = int32(alignof(SmoothParams))};

// No properties are listed, so reflection learns the name, size and alignment of this structure
// but none of its members.
constexpr FStructRecord LeanTargetVectorsRecord{.OuterFunc = ConstructLeaningPackage,
                                                .NameUTF8 = "LeanTargetVectors",
                                                .StructFlags = STRUCT_Native,
                                                .SizeOf = int32(sizeof(LeanTargetVectors)),
                                                .AlignOf = int32(alignof(LeanTargetVectors))};

// Functions. Each record's outer is the class-completion routine, defined with the class record.

UClass* ConstructLeaningComponentClass();

// Getters are pure: nodes without execution pins.
constexpr EFunctionFlags GetterFlags =
    FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure;
// The getters' flags without FUNC_BlueprintPure: these calls change the component, so their nodes
// keep execution pins and the graph decides when they run.
constexpr EFunctionFlags SetterFlags = FUNC_Final | FUNC_Native | FUNC_Public | FUNC_BlueprintCallable;

// Every parameter is passed by value.
constexpr EPropertyFlags InputParmFlags = CPF_Parm | CPF_NativeAccessSpecifierPublic;
// A result is described as one more parameter record; CPF_ReturnParm is what sets it apart from an
// input.
constexpr EPropertyFlags ReturnParmFlags =
    CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic;

// Shared by the two integer getters. The kind must agree with the C++ return type, because
// CallGetter copies the value's raw bytes to the result without converting them.
constexpr FPropertyRecord IntResultParms[] = {
    {.NameUTF8 = "ReturnValue", .Kind = EPropertyKind::Int, .PropertyFlags = ReturnParmFlags},
};
// The float counterpart, shared by the two precise getters under the same condition.
constexpr FPropertyRecord FloatResultParms[] = {
    {.NameUTF8 = "ReturnValue", .Kind = EPropertyKind::Float, .PropertyFlags = ReturnParmFlags},
};

// Copied into the parameter lists of both smoothed setters, so a change here reaches both.
// StructFunc ties the parameter to the SmoothParams record, as the kind alone does not say which
// structure it is.
constexpr FPropertyRecord SmoothInterpolationParm{.NameUTF8 = "SmoothInterpolation",
                                                  .Kind = EPropertyKind::Struct,
                                                  .PropertyFlags = InputParmFlags,
                                                  .StructFunc = &StructConstruction<SmoothParamsRecord>};

// The order is a contract with CallSmoothedSetter, which reads the structure first and the float
// second. Reordering only one side would make it read each argument as the wrong type.
constexpr FPropertyRecord SetNewLeanIntensityParms[] = {
    SmoothInterpolationParm,
    {.NameUTF8 = "NewLeanIntensity", .Kind = EPropertyKind::Float, .PropertyFlags = InputParmFlags},
};

// Differs from the intensity list in the float's name alone, which lets one native helper serve
// both setters.
constexpr FPropertyRecord SetNewLeanLimitParms[] = {
    SmoothInterpolationParm,
    {.NameUTF8 = "NewLeanLimit", .Kind = EPropertyKind::Float, .PropertyFlags = InputParmFlags},
};

// The map's key and value records come before the map's and carry no flags.
constexpr FPropertyRecord SetNewLeanInterpolationParms[] = {
    {.NameUTF8 = "NewLeanInterpolation_Key",
     .Kind = EPropertyKind::Byte,
     .EnumFunc = &EnumConstruction<LeanInterpolationNameRecord>},
    {.NameUTF8 = "NewLeanInterpolation", .Kind = EPropertyKind::Float},
    {.NameUTF8 = "NewLeanInterpolation",
     .Kind = EPropertyKind::Map,
     .PropertyFlags = InputParmFlags,
     .MapOps = &TMapPropertyOps<TEnumAsByte<ELeanInterpolationName>, float>::Ops},
};

// The byte kind matches the entry's read into a uint8; EnumFunc adds which enumeration the byte
// belongs to.
constexpr FPropertyRecord ToggleActivationParms[] = {
    {.NameUTF8 = "NewComponentActivation",
     .Kind = EPropertyKind::Byte,
     .PropertyFlags = InputParmFlags,
     .EnumFunc = &EnumConstruction<ActivationRecord>},
};

// Being constexpr lets each result serve as a template argument of FunctionConstruction. The span
// does not copy the parameters, it points at the caller's array, so that array needs static
// storage like the ones above.
constexpr FFunctionRecord LeaningFunction(const char* Name, std::span<const FPropertyRecord> Parameters,
                                          EFunctionFlags Flags)
{
    // Functions name their class and the class record lists its functions. Taking only the address
    // of the routine declared earlier breaks this circle, since nothing is called while the
    // records are formed.
    return FFunctionRecord{.OuterFunc = &ConstructLeaningComponentClass,
                           .NameUTF8 = Name,
                           .Parameters = Parameters,
                           .FunctionFlags = Flags};
}

// The string appears again in LeaningComponentFunctions and in the Natives table. A new function
// needs all three plus its exec entry.
constexpr FFunctionRecord GetLeanAngleRecord = LeaningFunction("GetLeanAngle", IntResultParms, GetterFlags);
constexpr FFunctionRecord GetOverallAngleRecord =
    LeaningFunction("GetOverallAngle", IntResultParms, GetterFlags);
constexpr FFunctionRecord GetOverallAnglePreciseRecord =
    LeaningFunction("GetOverallAnglePrecise", FloatResultParms, GetterFlags);
constexpr FFunctionRecord GetPreciseLeanAngleRecord =
    LeaningFunction("GetPreciseLeanAngle", FloatResultParms, GetterFlags);
constexpr FFunctionRecord SetNewLeanIntensityRecord =
    LeaningFunction("SetNewLeanIntensity", SetNewLeanIntensityParms, SetterFlags);
// The list holds three records for a single parameter: the key, the value and the map itself. Its
// length is therefore not the number of arguments.
constexpr FFunctionRecord SetNewLeanInterpolationRecord =
    LeaningFunction("SetNewLeanInterpolation", SetNewLeanInterpolationParms, SetterFlags);
constexpr FFunctionRecord SetNewLeanLimitRecord =
    LeaningFunction("SetNewLeanLimit", SetNewLeanLimitParms, SetterFlags);
constexpr FFunctionRecord ToggleActivationRecord =
    LeaningFunction("ToggleActivation", ToggleActivationParms, SetterFlags);

// The class.

constexpr FClassFunctionLinkInfo LeaningComponentFunctions[] = {
    {&FunctionConstruction<GetLeanAngleRecord>, "GetLeanAngle"},
    {&FunctionConstruction<GetOverallAngleRecord>, "GetOverallAngle"},
    {&FunctionConstruction<GetOverallAnglePreciseRecord>, "GetOverallAnglePrecise"},
    {&FunctionConstruction<GetPreciseLeanAngleRecord>, "GetPreciseLeanAngle"},
    {&FunctionConstruction<SetNewLeanIntensityRecord>, "SetNewLeanIntensity"},
    {&FunctionConstruction<SetNewLeanInterpolationRecord>, "SetNewLeanInterpolation"},
    {&FunctionConstruction<SetNewLeanLimitRecord>, "SetNewLeanLimit"},
    {&FunctionConstruction<ToggleActivationRecord>, "ToggleActivation"},
};

// Editable on class defaults and instances; Blueprint changes these only through the setters.
constexpr EPropertyFlags EditorSet = CPF_Edit | CPF_NativeAccessSpecifierPublic;

// A member of the component, editable in the editor.
constexpr FPropertyRecord EditorProperty(const char* Name, EPropertyKind Kind, int32 Offset,
                                         UEnum* (*EnumFunc)() = nullptr)
{
    // EnumFunc stays null for kinds without an enumeration. ArrayOps is not set here, which is why
    // the array property below is written out in full.
    return FPropertyRecord{
        .NameUTF8 = Name, .Kind = Kind, .PropertyFlags = EditorSet, .Offset = Offset, .EnumFunc = EnumFunc};
}

// Only settings have records. Running state such as LeanAngle, SmoothedTurnInput and the timer
// handles has none, so the editor neither shows nor saves it. The starting values come from the
// constructor, not from here.
constexpr FPropertyRecord LeaningComponentProperties[] = {
    EditorProperty("LeanIntensity", EPropertyKind::Float,
                   STRUCT_OFFSET(ULeaningComponentBase, LeanIntensity)),
    EditorProperty("LeanLimit_inDegree", EPropertyKind::Float,
                   STRUCT_OFFSET(ULeaningComponentBase, LeanLimit_inDegree)),
    EditorProperty("ComponentActivation", EPropertyKind::Byte,
                   STRUCT_OFFSET(ULeaningComponentBase, ComponentActivation),
                   &EnumConstruction<ActivationRecord>),
    // The array's element: named like the array, no flags.
    {.NameUTF8 = "LeanInterpolationSpeed", .Kind = EPropertyKind::Float},
    {.NameUTF8 = "LeanInterpolationSpeed",
     .Kind = EPropertyKind::Array,
     .PropertyFlags = EditorSet,
     .Offset = STRUCT_OFFSET(ULeaningComponentBase, LeanInterpolationSpeed),
     .ArrayOps = &TArrayPropertyOps<float>::Ops},
    EditorProperty("DebugView", EPropertyKind::Bool, STRUCT_OFFSET(ULeaningComponentBase, DebugView)),
    EditorProperty("AngleCalculation", EPropertyKind::Byte,
                   STRUCT_OFFSET(ULeaningComponentBase, AngleCalculation),
                   &EnumConstruction<AngleCalculationRecord>),
};

// UActorComponent's flags without abstract: instances can be created.
constexpr FClassRecord LeaningComponentRecord{
    .ClassNoRegisterFunc = &ULeaningComponentBase::StaticClass,
    .SuperClassFunc = &UActorComponent::StaticClass,
    .PackageFunc = ConstructLeaningPackage,
    .ClassConfigNameUTF8 = "Engine",
    .Functions = LeaningComponentFunctions,
    .Properties = LeaningComponentProperties,
    .ClassFlags = CLASS_Config | CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                  CLASS_DefaultToInstanced | CLASS_HasInstancedReference};

// Completes the class from its record. The function records use this routine as their outer, and
// the registration below hands it to the engine next to StaticClass, which only creates the class
// object.
UClass* ConstructLeaningComponentClass()
{
    // Not the static of the same name in StaticClass: each routine keeps its own pointer.
    static UClass* Class = nullptr;
    // The pointer is handed over to be filled in, and later calls pass the same one again.
    ReflectionBuilder::ConstructClass(Class, LeaningComponentRecord);
    return Class;
}

// Compiled-in registration of the package and its types.

constexpr FClassRegisterCompiledInInfo ClassInfo[] = {
    {&ConstructLeaningComponentClass, &ULeaningComponentBase::StaticClass, "ULeaningComponentBase"},
};
// Each row pairs a record with the C++ operations for that type, such as construction and copying.
// The two template arguments must name the same structure, as nothing here checks that they match.
constexpr FStructRegisterCompiledInInfo StructInfo[] = {
    {&StructLookup<LeanTargetVectorsRecord>, &UScriptStruct::CreateCppStructOps<LeanTargetVectors>,
     "LeanTargetVectors"},
    {&StructLookup<SmoothParamsRecord>, &UScriptStruct::CreateCppStructOps<SmoothParams>, "SmoothParams"},
};
// An enumeration used by a property above still needs its own row here to be registered.
constexpr FEnumRegisterCompiledInInfo EnumInfo[] = {
    {&EnumLookup<ActivationRecord>, "Activation"},
    {&EnumLookup<AngleCalculationRecord>, "EAngleCalculationActivation"},
    {&EnumLookup<LeanInterpolationNameRecord>, "ELeanInterpolationName"},
};

// Nothing reads this object: its constructor does the work during static initialisation. The
// tables it receives are constexpr, so they are ready before any such constructor runs.
const FRegisterCompiledInInfo LeaningRegistration(LeaningPackageName, ClassInfo, StructInfo, EnumInfo);
// Registers the package itself, apart from the types in it, through the same construction function
// that the records use as their outer.
const FRegisterCompiledInPackage LeaningPackageRegistration(ConstructLeaningPackage, LeaningPackageName);

// Native entries: arguments are read into locals in declaration order, from the caller's code or from
// a ready parameter block; every read replaces the whole local.

ULeaningComponentBase* This(UObject* Context)
{
    // An unchecked downcast: Context must be a ULeaningComponentBase. The entries are registered
    // on this class alone, and they must not be bound to functions of another one.
    return static_cast<ULeaningComponentBase*>(Context);
}

// TValue is deduced from the member pointer, so the number of bytes copied follows the getter's
// return type without being stated anywhere.
template <typename TValue>
void CallGetter(TValue (ULeaningComponentBase::*Getter)(), UObject* Context, FFrame& Stack, void* Result)
{
    // Getters take no arguments, but the end of the argument list still has to be passed so that
    // the caller's code continues behind it.
    Stack.Finish();
    const TValue Value = (This(Context)->*Getter)();
    // The getter has already run at this point; a null result address only drops the value.
    if (Result)
    {
        // Copies exactly the value's own size and makes no demand on the alignment of the result
        // address.
        std::memcpy(Result, &Value, sizeof(TValue));
    }
}

// Both setters have the same signature, so the member pointer alone decides whether the intensity
// or the limit changes.
void CallSmoothedSetter(void (ULeaningComponentBase::*Setter)(SmoothParams, float), UObject* Context,
                        FFrame& Stack)
{
    SmoothParams SmoothInterpolation;
    // Each read moves the stack on to the next argument, so the order of these calls decides which
    // argument lands in which local.
    Stack.StepCompiledIn<FStructProperty>(&SmoothInterpolation);
    float NewValue = 0.0f;
    Stack.StepCompiledIn<FFloatProperty>(&NewValue);
    // Belongs after the last read and before the call: any earlier, and the float would still be
    // waiting to be read.
    Stack.Finish();
    (This(Context)->*Setter)(SmoothInterpolation, NewValue);
}
} // namespace

void ULeaningComponentBase::execGetLeanAngle(UObject* Context, FFrame& Stack, void* Result)
{
    CallGetter(&ULeaningComponentBase::GetLeanAngle, Context, Stack, Result);
}

void ULeaningComponentBase::execGetOverallAngle(UObject* Context, FFrame& Stack, void* Result)
{
    CallGetter(&ULeaningComponentBase::GetOverallAngle, Context, Stack, Result);
}

void ULeaningComponentBase::execGetOverallAnglePrecise(UObject* Context, FFrame& Stack, void* Result)
{
    CallGetter(&ULeaningComponentBase::GetOverallAnglePrecise, Context, Stack, Result);
}

void ULeaningComponentBase::execGetPreciseLeanAngle(UObject* Context, FFrame& Stack, void* Result)
{
    CallGetter(&ULeaningComponentBase::GetPreciseLeanAngle, Context, Stack, Result);
}

// The result address is unnamed because the setter returns nothing.
void ULeaningComponentBase::execSetNewLeanIntensity(UObject* Context, FFrame& Stack, void*)
{
    CallSmoothedSetter(&ULeaningComponentBase::SetNewLeanIntensity, Context, Stack);
}

void ULeaningComponentBase::execSetNewLeanInterpolation(UObject* Context, FFrame& Stack, void*)
{
    // Starts empty and lives until the entry returns, so it outlasts the setter's work on its
    // copy.
    FLeanInterpolationMap NewLeanInterpolation;
    // The map need not hold both keys. With only TransitionspeedToTheDefaultCharacterRotation set
    // to 20, entry 1 becomes 20 and entry 0 keeps its value, 5.24 by default.
    Stack.StepCompiledIn<FMapProperty>(&NewLeanInterpolation);
    Stack.Finish();
    // The member takes its map by value: it gets a copy of its own, released when it returns.
    This(Context)->SetNewLeanInterpolation(FLeanInterpolationMap(NewLeanInterpolation));
}

void ULeaningComponentBase::execSetNewLeanLimit(UObject* Context, FFrame& Stack, void*)
{
    // Unsmoothed, the limit changes before this returns. Smoothed, the call only starts the timer:
    // going from 35 to 20, LimitStep later moves the limit and stops once it is within 0.1 of 20.
    CallSmoothedSetter(&ULeaningComponentBase::SetNewLeanLimit, Context, Stack);
}

void ULeaningComponentBase::execToggleActivation(UObject* Context, FFrame& Stack, void*)
{
    // Read as a raw byte, the form the parameter's record declares, and turned into the
    // enumeration only for the call. UpdateLean compares the setting with Inactive alone, so a
    // stored value that names no enumerator acts like Active.
    uint8 NewComponentActivation = 0;
    Stack.StepCompiledIn<FByteProperty>(&NewComponentActivation);
    Stack.Finish();
    // Any byte is passed on as it is, also one that names no enumerator.
    This(Context)->ToggleActivation(TEnumAsByte<Activation>(NewComponentActivation));
}

void ULeaningComponentBase::StaticRegisterNativesULeaningComponentBase()
{
    // Spelled as in the function records: each function object binds to its entry by name.
    static constexpr FNameNativePtrPair Natives[] = {
        {"GetLeanAngle", &ULeaningComponentBase::execGetLeanAngle},
        {"GetOverallAngle", &ULeaningComponentBase::execGetOverallAngle},
        {"GetOverallAnglePrecise", &ULeaningComponentBase::execGetOverallAnglePrecise},
        {"GetPreciseLeanAngle", &ULeaningComponentBase::execGetPreciseLeanAngle},
        {"SetNewLeanIntensity", &ULeaningComponentBase::execSetNewLeanIntensity},
        {"SetNewLeanInterpolation", &ULeaningComponentBase::execSetNewLeanInterpolation},
        {"SetNewLeanLimit", &ULeaningComponentBase::execSetNewLeanLimit},
        {"ToggleActivation", &ULeaningComponentBase::execToggleActivation},
    };
    // Calls StaticClass while the first StaticClass call is still running, which works only
    // because the class pointer is set by then. The count is taken from the table, so a new row
    // needs no other change here.
    FNativeFunctionRegistrar::RegisterFunctions(StaticClass(), Natives, int32(std::size(Natives)));
}

// The class-creation routine: the class object with its creation flags, then, as its last step, the
// natives registration. The full class flags come with completion.
UClass* ULeaningComponentBase::StaticClass()
{
    // Null until the first call creates the class; later calls skip straight to the return.
    static UClass* Class = nullptr;
    if (!Class)
    {
        // Class is passed in to be set inside, not assigned from a result, because the natives
        // registration asks for it again before this call ends. The superclass is given as a
        // function, not as a class object, so its StaticClass is not called while these arguments
        // are formed.
        GetPrivateStaticClassBody(
            LeaningPackageName, "LeaningComponentBase", Class,
            &ULeaningComponentBase::StaticRegisterNativesULeaningComponentBase, sizeof(ULeaningComponentBase),
            alignof(ULeaningComponentBase), CLASS_Config | CLASS_Intrinsic, CASTCLASS_None, "Engine",
            &ULeaningComponentBase::StaticDefaultConstructor, &Super::StaticClass, &UObject::StaticClass);
    }
    // The class object exists from here on, but its properties and functions come from
    // ConstructLeaningComponentClass, so code that needs them must not rely on this call alone.
    return Class;
}
