// Reflection records of the module TVK_Scratch: the package, the class UTVKScratchBPFuncLib, its six
// functions and their parameters, and the natives table. During static initialisation the two
// registrations at the end only record; the engine builds each object once, on first demand.

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/Actor.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "TVKScratchBPFuncLib.h"
#include "UObject/BaseStructure.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/NativeFunctionRegistrar.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionRecords.h"

#include <iterator>

namespace
{
// The package record, StaticClass and both registrations use this one constant, so the class is
// created and registered under the same package name. A different spelling in any one place would
// name another package.
constexpr const TCHAR* PackageName = TEXT("/Script/TVK_Scratch");

// The base set for inputs. The sets below add to it by OR, so a flag added here also reaches
// ComponentParmSet, but not ReturnSet, which spells out its own flags.
constexpr EPropertyFlags ParmSet = CPF_Parm | CPF_NativeAccessSpecifierPublic;
// A return value is described as one more parameter. CPF_ReturnParm is what tells it from an
// input, and CPF_OutParm goes with it because the value travels back to the caller.
constexpr EPropertyFlags ReturnSet =
    CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic;
// The reflection tooling marks every component-class object parameter as an instanced reference,
// and a returned component also as an exported object.
constexpr EPropertyFlags ComponentParmSet = ParmSet | CPF_InstancedReference;
// Built on ReturnSet, so a returned component carries the return flags and both component flags. A
// returned structure uses ReturnSet alone.
constexpr EPropertyFlags ComponentReturnSet = ReturnSet | CPF_InstancedReference | CPF_ExportObject;

// FUNC_Static and FUNC_Private mirror the declarations in the header. FUNC_BlueprintCallable is
// what still lets Blueprint call functions that C++ callers cannot reach.
constexpr EFunctionFlags LibraryFunctionSet =
    FUNC_Static | FUNC_Final | FUNC_Native | FUNC_Private | FUNC_BlueprintCallable;
// Functions taking or returning core value structures also have defaults for unconnected pins.
constexpr EFunctionFlags ValueFunctionSet = LibraryFunctionSet | FUNC_HasDefaults;

// This record is a template argument of the construction function below, so it must stay a
// constant expression. The function records are used in the same way.
constexpr FPackageRecord PackageRecord{.NameUTF8 = PackageName, .PackageFlags = PKG_CompiledIn};
constexpr auto ConstructTVKScratchPackage = &ReflectionBuilder::PackageConstruction<PackageRecord>;

// Declared ahead because the references form a circle: each function record holds this function as
// its OuterFunc, while its body lists the functions built from those records. Only the address is
// taken here, so nothing runs early.
UClass* ConstructTVKScratchBPFuncLibClass();

// Takes the function that returns the class, not the class itself. The tables can then be
// compile-time constants, and no class object has to exist when they are laid out. Flags come from
// the caller because plain objects, components and the returned component need different sets.
constexpr FPropertyRecord ObjectParm(const char* Name, UClass* (*ClassFunc)(), EPropertyFlags Flags)
{
    return {.NameUTF8 = Name, .Kind = EPropertyKind::Object, .PropertyFlags = Flags, .ClassFunc = ClassFunc};
}

// Has no Flags argument because names occur here only as inputs. A function returning a name would
// need ReturnSet instead.
constexpr FPropertyRecord NameParm(const char* Name)
{
    return {.NameUTF8 = Name, .Kind = EPropertyKind::Name, .PropertyFlags = ParmSet};
}

// Differs from ObjectParm in Kind and in the getter field it fills. The two must agree: a Struct
// record carries StructFunc and leaves ClassFunc at its default.
constexpr FPropertyRecord StructParm(const char* Name, UScriptStruct* (*StructFunc)(), EPropertyFlags Flags)
{
    return {
        .NameUTF8 = Name, .Kind = EPropertyKind::Struct, .PropertyFlags = Flags, .StructFunc = StructFunc};
}

// The entries follow the C++ declaration, with the return value last. The native entry reads its
// arguments in that same order, so moving an entry here without changing the declaration and the
// entry would pair values with the wrong parameters.
constexpr FPropertyRecord AddSkeletalMeshComponentParams[] = {
    ObjectParm("Actor", &AActor::StaticClass, ParmSet),
    NameParm("InBaseName"),
    ObjectParm("InSkelMesh", &USkeletalMesh::StaticClass, ParmSet),
    ObjectParm("ParentComponentAttachTo", &USceneComponent::StaticClass, ComponentParmSet),
    NameParm("SocketNameAttachTo"),
    ObjectParm("MasterPoseComponent", &USkeletalMeshComponent::StaticClass, ComponentParmSet),
    NameParm("ComponentTagToAdd"),
    ObjectParm("ReturnValue", &USkeletalMeshComponent::StaticClass, ComponentReturnSet),
};
// Uses LibraryFunctionSet without FUNC_HasDefaults, since its parameters are only objects and
// names, with no core value structure among them.
constexpr FFunctionRecord AddSkeletalMeshComponentRecord{.OuterFunc = &ConstructTVKScratchBPFuncLibClass,
                                                         .NameUTF8 = "AddSkeletalMeshComponent",
                                                         .Parameters = AddSkeletalMeshComponentParams,
                                                         .FunctionFlags = LibraryFunctionSet};

// The component is an input, so it takes ComponentParmSet. The returned FTransform is a structure
// and takes the plain ReturnSet.
constexpr FPropertyRecord GetComponentSpaceTransformRefPoseParams[] = {
    ObjectParm("MeshComponent", &USkeletalMeshComponent::StaticClass, ComponentParmSet),
    NameParm("BoneName"),
    StructParm("ReturnValue", &TBaseStructure<FTransform>::Get, ReturnSet),
};
// The FTransform return value alone calls for ValueFunctionSet here; neither input is a structure.
constexpr FFunctionRecord GetComponentSpaceTransformRefPoseRecord{
    .OuterFunc = &ConstructTVKScratchBPFuncLibClass,
    .NameUTF8 = "GetComponentSpaceTransformRefPose",
    .Parameters = GetComponentSpaceTransformRefPoseParams,
    .FunctionFlags = ValueFunctionSet};

// The position functions share their parameter records, and so do the rotation functions.
constexpr FPropertyRecord PositionParams[] = {
    StructParm("Transform", &TBaseStructure<FTransform>::Get, ParmSet),
    StructParm("V", &TBaseStructure<FVector>::Get, ParmSet),
    StructParm("ReturnValue", &TBaseStructure<FVector>::Get, ReturnSet),
};
// Same shape as PositionParams, but with FQuat as both the second input and the result. Changing
// either shared table changes the forward function and its inverse together.
constexpr FPropertyRecord RotationParams[] = {
    StructParm("Transform", &TBaseStructure<FTransform>::Get, ParmSet),
    StructParm("Q", &TBaseStructure<FQuat>::Get, ParmSet),
    StructParm("ReturnValue", &TBaseStructure<FQuat>::Get, ReturnSet),
};

// Shares PositionParams with TransformPositionRecord, so only the name tells the two records
// apart. That name must match the entry in the function list and the one in the natives table.
constexpr FFunctionRecord InverseTransformPositionRecord{.OuterFunc = &ConstructTVKScratchBPFuncLibClass,
                                                         .NameUTF8 = "InverseTransformPosition",
                                                         .Parameters = PositionParams,
                                                         .FunctionFlags = ValueFunctionSet};
constexpr FFunctionRecord InverseTransformRotationRecord{.OuterFunc = &ConstructTVKScratchBPFuncLibClass,
                                                         .NameUTF8 = "InverseTransformRotation",
                                                         .Parameters = RotationParams,
                                                         .FunctionFlags = ValueFunctionSet};
constexpr FFunctionRecord TransformPositionRecord{.OuterFunc = &ConstructTVKScratchBPFuncLibClass,
                                                  .NameUTF8 = "TransformPosition",
                                                  .Parameters = PositionParams,
                                                  .FunctionFlags = ValueFunctionSet};
constexpr FFunctionRecord TransformRotationRecord{.OuterFunc = &ConstructTVKScratchBPFuncLibClass,
                                                  .NameUTF8 = "TransformRotation",
                                                  .Parameters = RotationParams,
                                                  .FunctionFlags = ValueFunctionSet};

// Links each function's constructor to its name, then hands the whole class record to the builder.
// The names appear three times, in the function records, in this list and in the natives table, so
// a new function must be added to all of them.
UClass* ConstructTVKScratchBPFuncLibClass()
{
    // Alphabetical, the order of the natives table.
    static constexpr FClassFunctionLinkInfo Functions[] = {
        {&ReflectionBuilder::FunctionConstruction<AddSkeletalMeshComponentRecord>,
         "AddSkeletalMeshComponent"},
        {&ReflectionBuilder::FunctionConstruction<GetComponentSpaceTransformRefPoseRecord>,
         "GetComponentSpaceTransformRefPose"},
        {&ReflectionBuilder::FunctionConstruction<InverseTransformPositionRecord>,
         "InverseTransformPosition"},
        {&ReflectionBuilder::FunctionConstruction<InverseTransformRotationRecord>,
         "InverseTransformRotation"},
        {&ReflectionBuilder::FunctionConstruction<TransformPositionRecord>, "TransformPosition"},
        {&ReflectionBuilder::FunctionConstruction<TransformRotationRecord>, "TransformRotation"},
    };
    // Not abstract, although its super class is: the engine can make its default object.
    static constexpr FClassRecord Record{.ClassNoRegisterFunc = &UTVKScratchBPFuncLib::StaticClass,
                                         .SuperClassFunc = &UBlueprintFunctionLibrary::StaticClass,
                                         .PackageFunc = ConstructTVKScratchPackage,
                                         .ClassConfigNameUTF8 = "Engine",
                                         .Functions = Functions,
                                         .ClassFlags =
                                             CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers};
    // Being static, the pointer survives between calls. ConstructClass receives the variable
    // itself and fills it in, so later calls return the same class.
    static UClass* Class = nullptr;
    ReflectionBuilder::ConstructClass(Class, Record);
    return Class;
}
} // namespace

// Connects each Blueprint-visible name to the C++ entry that runs it. An entry with the wrong
// pointer would still compile, because all six have the same signature.
void UTVKScratchBPFuncLib::StaticRegisterNatives()
{
    // In the order of the function records.
    static constexpr FNameNativePtrPair Natives[] = {
        {"AddSkeletalMeshComponent", &execAddSkeletalMeshComponent},
        {"GetComponentSpaceTransformRefPose", &execGetComponentSpaceTransformRefPose},
        {"InverseTransformPosition", &execInverseTransformPosition},
        {"InverseTransformRotation", &execInverseTransformRotation},
        {"TransformPosition", &execTransformPosition},
        {"TransformRotation", &execTransformRotation},
    };
    // Runs while the StaticClass call that creates the class is still in progress. The class
    // pointer must already be stored by then, or this nested StaticClass call would find null and
    // start creation again. The count is taken from the table, so it follows added entries.
    FNativeFunctionRegistrar::RegisterFunctions(StaticClass(), Natives, int32(std::size(Natives)));
}

// Only the flag for compiled-in classes at creation; the class record's flags are applied when the
// class is completed.
UClass* UTVKScratchBPFuncLib::StaticClass()
{
    // Starts from a constant, so it needs no initialisation guard, and the nested call from
    // StaticRegisterNatives can enter this function again.
    static UClass* Class = nullptr;
    if (!Class)
    {
        // The class name is given without its U prefix here, whereas ClassInfo below spells it
        // with the prefix. Class is passed along to be filled in, and the super class is passed as
        // a function so that it can be fetched when needed.
        GetPrivateStaticClassBody(PackageName, TEXT("TVKScratchBPFuncLib"), Class,
                                  &UTVKScratchBPFuncLib::StaticRegisterNatives, sizeof(UTVKScratchBPFuncLib),
                                  alignof(UTVKScratchBPFuncLib), CLASS_Intrinsic, CASTCLASS_None,
                                  TEXT("Engine"), &UTVKScratchBPFuncLib::StaticDefaultConstructor,
                                  &UBlueprintFunctionLibrary::StaticClass, &UObject::StaticClass);
    }
    return Class;
}

// Registrations, made during static initialisation: they only record.

namespace
{
// Pairs the two stages of the same class: the first function completes it from the records, the
// second creates the bare class object. As a constant table it is ready before the registrations
// below run.
constexpr FClassRegisterCompiledInInfo ClassInfo[] = {
    {&ConstructTVKScratchBPFuncLibClass, &UTVKScratchBPFuncLib::StaticClass, TEXT("UTVKScratchBPFuncLib")},
};

// The two empty lists are there because this class is the only type the module registers.
const FRegisterCompiledInInfo TVKScratchTypesRegistration(PackageName, ClassInfo, {}, {});
// Hands over the construction function, not a package, so the package is still built on demand.
const FRegisterCompiledInPackage TVKScratchPackageRegistration(ConstructTVKScratchPackage, PackageName);
} // namespace
