// Reflection records of "/Script/CoreUObject": the structures of the core value types.

#include "UObject/BaseStructure.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ReflectionRecords.h"

namespace
{
using ReflectionBuilder::StructConstruction;
using ReflectionBuilder::StructLookup;

// The record serves as a template argument just below, so it has to remain a compile-time
// constant.
constexpr FPackageRecord CoreUObjectPackageRecord{.NameUTF8 = "/Script/CoreUObject",
                                                  .PackageFlags = PKG_CompiledIn};
constexpr auto ConstructCoreUObjectPackage =
    &ReflectionBuilder::PackageConstruction<CoreUObjectPackageRecord>;

// Both member helpers use these flags, so a change here reaches each member of the four
// structures.
constexpr EPropertyFlags MemberFlags = CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic;

// The kind is fixed and not checked against the field's C++ type: a component changed to float
// would still compile and be recorded as a double. Name and Offset are likewise passed separately,
// so a caller has to keep them on the same field.
constexpr FPropertyRecord DoubleMember(const char* Name, int32 Offset)
{
    return FPropertyRecord{
        .NameUTF8 = Name, .Kind = EPropertyKind::Double, .PropertyFlags = MemberFlags, .Offset = Offset};
}

// Takes a function instead of a structure object, because the record is built at compile time,
// when no UScriptStruct exists yet.
constexpr FPropertyRecord StructMember(const char* Name, UScriptStruct* (*Struct)(), int32 Offset)
{
    return FPropertyRecord{.NameUTF8 = Name,
                           .Kind = EPropertyKind::Struct,
                           .PropertyFlags = MemberFlags,
                           .Offset = Offset,
                           .StructFunc = Struct};
}

// Size and alignment come from T, so Name and Members have to describe that same type. The span
// does not own the members; the arrays passed in live at namespace scope and so outlast the
// records.
template <typename T>
constexpr FStructRecord CoreStructRecord(const char* Name, std::span<const FPropertyRecord> Members)
{
    return FStructRecord{.OuterFunc = ConstructCoreUObjectPackage,
                         .NameUTF8 = Name,
                         .Properties = Members,
                         .StructFlags = STRUCT_Native | STRUCT_Atomic,
                         .SizeOf = int32(sizeof(T)),
                         .AlignOf = int32(alignof(T))};
}

constexpr FPropertyRecord VectorMembers[] = {
    DoubleMember("X", STRUCT_OFFSET(FVector, X)),
    DoubleMember("Y", STRUCT_OFFSET(FVector, Y)),
    DoubleMember("Z", STRUCT_OFFSET(FVector, Z)),
};
constexpr FStructRecord VectorRecord = CoreStructRecord<FVector>("Vector", VectorMembers);

constexpr FPropertyRecord RotatorMembers[] = {
    DoubleMember("Pitch", STRUCT_OFFSET(FRotator, Pitch)),
    DoubleMember("Yaw", STRUCT_OFFSET(FRotator, Yaw)),
    DoubleMember("Roll", STRUCT_OFFSET(FRotator, Roll)),
};
constexpr FStructRecord RotatorRecord = CoreStructRecord<FRotator>("Rotator", RotatorMembers);

constexpr FPropertyRecord QuatMembers[] = {
    DoubleMember("X", STRUCT_OFFSET(FQuat, X)),
    DoubleMember("Y", STRUCT_OFFSET(FQuat, Y)),
    DoubleMember("Z", STRUCT_OFFSET(FQuat, Z)),
    DoubleMember("W", STRUCT_OFFSET(FQuat, W)),
};
constexpr FStructRecord QuatRecord = CoreStructRecord<FQuat>("Quat", QuatMembers);

// Translation and Scale3D name the same construction function, so both refer to the one Vector
// structure. The records used here have to be declared above this array.
constexpr FPropertyRecord TransformMembers[] = {
    StructMember("Rotation", &StructConstruction<QuatRecord>, STRUCT_OFFSET(FTransform, Rotation)),
    StructMember("Translation", &StructConstruction<VectorRecord>, STRUCT_OFFSET(FTransform, Translation)),
    StructMember("Scale3D", &StructConstruction<VectorRecord>, STRUCT_OFFSET(FTransform, Scale3D)),
};
constexpr FStructRecord TransformRecord = CoreStructRecord<FTransform>("Transform", TransformMembers);

// Each row pairs a lookup, the C++ operations and a name, and nothing checks that the three belong
// to one type. The name repeats the one in the record.
constexpr FStructRegisterCompiledInInfo StructInfo[] = {
    {&StructLookup<VectorRecord>, &UScriptStruct::CreateCppStructOps<FVector>, "Vector"},
    {&StructLookup<RotatorRecord>, &UScriptStruct::CreateCppStructOps<FRotator>, "Rotator"},
    {&StructLookup<QuatRecord>, &UScriptStruct::CreateCppStructOps<FQuat>, "Quat"},
    {&StructLookup<TransformRecord>, &UScriptStruct::CreateCppStructOps<FTransform>, "Transform"},
};

// The constructor does the registering, so no code calls this object by name. StructInfo is a
// compile-time constant and is therefore ready whatever the order of static initialization.
const FRegisterCompiledInInfo Registration("/Script/CoreUObject", {}, StructInfo, {});
const FRegisterCompiledInPackage PackageRegistration(ConstructCoreUObjectPackage, "/Script/CoreUObject");
} // namespace

// A const at namespace scope is private to its file unless declared extern. A reference to it from
// elsewhere makes the linker take this object file, with its registrations, out of a static
// library.
extern const bool GCoreUObjectTypesRegistered = true;

// Uses the same lookup function as the Vector row of StructInfo, so direct callers and the
// registration share one path.
UScriptStruct* TBaseStructure<FVector>::Get()
{
    return StructLookup<VectorRecord>();
}

UScriptStruct* TBaseStructure<FRotator>::Get()
{
    return StructLookup<RotatorRecord>();
}

UScriptStruct* TBaseStructure<FQuat>::Get()
{
    return StructLookup<QuatRecord>();
}

UScriptStruct* TBaseStructure<FTransform>::Get()
{
    return StructLookup<TransformRecord>();
}
