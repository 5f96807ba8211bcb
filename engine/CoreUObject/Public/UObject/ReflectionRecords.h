#pragma once

#include "CoreTypes.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Package.h"
#include "UObject/PropertyFlags.h"
#include "UObject/ScriptStruct.h"

#include <cstddef>
#include <span>

// The reflection records a module declares: plain constant data, names, flags, offsets and pointers
// to routines, which the builder (ReflectionBuilder.h) turns into types. A record never builds
// anything itself; routines it points to build on the first call and keep what they built.
//
// Routines that records point to are the construction routines of other types: each returns the
// same object on every call, building it on the first.

struct FScriptArrayOps;
struct FScriptMapOps;

// Byte offset of a member in a native type, also a class with a virtual table. Usable in constant
// records.
#define STRUCT_OFFSET(Type, Member)                                                                          \
    ([]() constexpr {                                                                                        \
        _Pragma("GCC diagnostic push")                                                                       \
            _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") constexpr int32 Offset =                \
                int32(offsetof(Type, Member));                                                               \
        _Pragma("GCC diagnostic pop") return Offset;                                                         \
    }())

enum class EPropertyKind : uint8
{
    Float,
    Double,
    Int,
    // Optionally naming an enumeration (EnumFunc).
    Byte,
    // A native bool of one byte.
    Bool,
    Name,
    // A plain object pointer; ClassFunc names the class.
    Object,
    // StructFunc names the structure.
    Struct,
    // ArrayOps; the element's record comes directly before the array's.
    Array,
    // MapOps; the key's record, then the value's, come directly before the map's.
    Map,
};

// One property. In a list of records, the records of a container's inner properties come directly
// before the container's record and belong to it; every other record is a member of the owner, in
// list order.
struct FPropertyRecord
{
    const char* NameUTF8 = nullptr;
    EPropertyKind Kind = EPropertyKind::Int;
    EPropertyFlags PropertyFlags = CPF_None;
    EObjectFlags ObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
    int32 ArrayDim = 1;
    // STRUCT_OFFSET of the member in a class or structure; unused for parameters (the builder lays
    // out the parameter block) and for inner properties.
    int32 Offset = 0;
    UEnum* (*EnumFunc)() = nullptr;
    UClass* (*ClassFunc)() = nullptr;
    UScriptStruct* (*StructFunc)() = nullptr;
    const FScriptArrayOps* ArrayOps = nullptr;
    const FScriptMapOps* MapOps = nullptr;
};

struct FFunctionRecord
{
    // The class-completion routine of the class the function belongs to.
    UClass* (*OuterFunc)() = nullptr;
    UFunction* (*SuperFunc)() = nullptr;
    const char* NameUTF8 = nullptr;
    // In declaration order, the return value (named ReturnValue) last.
    std::span<const FPropertyRecord> Parameters = {};
    EFunctionFlags FunctionFlags = FUNC_None;
    EObjectFlags ObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
    uint16 RPCId = 0;
    uint16 RPCResponseId = 0;
};

// A function of a class record: the routine that builds its function object, and its name.
struct FClassFunctionLinkInfo
{
    UFunction* (*CreateFuncPtr)() = nullptr;
    const char* FuncNameUTF8 = nullptr;
};

struct FClassRecord
{
    // The class-creation routine: T::StaticClass.
    UClass* (*ClassNoRegisterFunc)() = nullptr;
    // Built before the class is completed, in this order.
    UClass* (*SuperClassFunc)() = nullptr;
    UPackage* (*PackageFunc)() = nullptr;
    // Null keeps the config name given at creation.
    const char* ClassConfigNameUTF8 = nullptr;
    // In link order.
    std::span<const FClassFunctionLinkInfo> Functions = {};
    std::span<const FPropertyRecord> Properties = {};
    // The full class flags, applied at completion; CLASS_Abstract in them or not decides whether the
    // class is abstract.
    EClassFlags ClassFlags = CLASS_None;
};

struct FStructRecord
{
    // The package-construction routine.
    UPackage* (*OuterFunc)() = nullptr;
    UScriptStruct* (*SuperFunc)() = nullptr;
    const char* NameUTF8 = nullptr;
    std::span<const FPropertyRecord> Properties = {};
    EObjectFlags ObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
    EStructFlags StructFlags = STRUCT_Native;
    // sizeof and alignof the native type, for a structure registered without native operations;
    // with them, their size and alignment are the structure's.
    int32 SizeOf = 0;
    int32 AlignOf = 1;
};

struct FEnumeratorRecord
{
    const char* NameUTF8 = nullptr;
    int64 Value = 0;
};

struct FEnumRecord
{
    // The package-construction routine.
    UPackage* (*OuterFunc)() = nullptr;
    const char* NameUTF8 = nullptr;
    const char* CppTypeUTF8 = nullptr;
    // Bare names, in order. The scoped forms are registered as "Type::Name".
    std::span<const FEnumeratorRecord> Enumerators = {};
    EObjectFlags ObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
    EEnumFlags EnumFlags = EEnumFlags::None;
    UEnum::ECppForm CppForm = UEnum::ECppForm::Regular;
};

struct FPackageRecord
{
    const char* NameUTF8 = nullptr;
    EPackageFlags PackageFlags = PKG_CompiledIn;
    uint32 BodiesChecksum = 0;
    uint32 DeclarationsChecksum = 0;
};
