/*
 * Gives objects, classes and engine-class casts their bit flags, and generates the class-object
 * access of native classes. DECLARE_ENGINE_CLASS declares StaticClass() and a routine that
 * constructs an instance in given memory; IMPLEMENT_ENGINE_CLASS defines StaticClass() for an
 * engine class and passes that routine, the size, alignment and flags to class creation. The first
 * call creates the class object and keeps it in a function-local static, which later calls return.
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

#include <new>

// Flags of an object instance.
enum class EObjectFlags : uint32
{
    None = 0,
    Public = 1u << 0,
    Standalone = 1u << 1,
    MarkAsNative = 1u << 2,
    Transactional = 1u << 3,
    ClassDefaultObject = 1u << 4,
    ArchetypeObject = 1u << 5,
    Transient = 1u << 6,
    // Flagged for destruction: invalid from now on, freed by the next garbage collection.
    Garbage = 1u << 7,
};
// A scoped enum has no bitwise operators of its own; this supplies them. FPropertyInit's default,
// RF_Public | RF_Transient | RF_MarkAsNative, is 0x1 | 0x40 | 0x4 = 0x45.
ENUM_CLASS_FLAGS(EObjectFlags)
inline constexpr EObjectFlags RF_NoFlags = EObjectFlags::None;
inline constexpr EObjectFlags RF_Public = EObjectFlags::Public;
inline constexpr EObjectFlags RF_Standalone = EObjectFlags::Standalone;
inline constexpr EObjectFlags RF_MarkAsNative = EObjectFlags::MarkAsNative;
inline constexpr EObjectFlags RF_Transactional = EObjectFlags::Transactional;
inline constexpr EObjectFlags RF_ClassDefaultObject = EObjectFlags::ClassDefaultObject;
inline constexpr EObjectFlags RF_ArchetypeObject = EObjectFlags::ArchetypeObject;
inline constexpr EObjectFlags RF_Transient = EObjectFlags::Transient;
// The object array keeps a copy of this flag in the lowest bit of the slot's state. Code that
// changes it on an object must also call FUObjectArray::SetGarbage, or FObjectHandle::Resolve,
// which reads only the slot, would still return a flagged object.
inline constexpr EObjectFlags RF_Garbage = EObjectFlags::Garbage;

// Flags of a class.
enum class EClassFlags : uint32
{
    None = 0,
    Abstract = 1u << 0,
    DefaultConfig = 1u << 1,
    Config = 1u << 2,
    Transient = 1u << 3,
    Native = 1u << 4,
    // Declared with its module's export specifier.
    RequiredAPI = 1u << 5,
    DefaultToInstanced = 1u << 6,
    HasInstancedReference = 1u << 7,
    // The class declares no serialisation of its own beyond the matched pair.
    MatchedSerializers = 1u << 8,
    // Compiled into the executable.
    Intrinsic = 1u << 9,
    Constructed = 1u << 10,
    Interface = 1u << 11,
    Deprecated = 1u << 12,
};
ENUM_CLASS_FLAGS(EClassFlags)
inline constexpr EClassFlags CLASS_None = EClassFlags::None;
inline constexpr EClassFlags CLASS_Abstract = EClassFlags::Abstract;
inline constexpr EClassFlags CLASS_DefaultConfig = EClassFlags::DefaultConfig;
inline constexpr EClassFlags CLASS_Config = EClassFlags::Config;
// Its value differs from the flags of the same name elsewhere: 0x8 here, 0x40 for RF_Transient and
// 0x4000 for CPF_Transient. The scoped types keep one from being passed as another.
inline constexpr EClassFlags CLASS_Transient = EClassFlags::Transient;
inline constexpr EClassFlags CLASS_Native = EClassFlags::Native;
inline constexpr EClassFlags CLASS_RequiredAPI = EClassFlags::RequiredAPI;
inline constexpr EClassFlags CLASS_DefaultToInstanced = EClassFlags::DefaultToInstanced;
inline constexpr EClassFlags CLASS_HasInstancedReference = EClassFlags::HasInstancedReference;
inline constexpr EClassFlags CLASS_MatchedSerializers = EClassFlags::MatchedSerializers;
// IMPLEMENT_ENGINE_CLASS adds this and CLASS_Native to the flags it is given, so CLASS_None
// becomes 0x200 | 0x10 = 0x210.
inline constexpr EClassFlags CLASS_Intrinsic = EClassFlags::Intrinsic;
inline constexpr EClassFlags CLASS_Constructed = EClassFlags::Constructed;
inline constexpr EClassFlags CLASS_Interface = EClassFlags::Interface;
inline constexpr EClassFlags CLASS_Deprecated = EClassFlags::Deprecated;

// Fast type tests of engine classes; game classes have none.
enum class EClassCastFlags : uint64
{
    None = 0,
    // The enumerators repeat class names; the enum's scope keeps them from colliding with the
    // classes themselves.
    UField = 1ull << 0,
    UStruct = 1ull << 1,
    UClass = 1ull << 2,
    UScriptStruct = 1ull << 3,
    UFunction = 1ull << 4,
    UEnum = 1ull << 5,
    UPackage = 1ull << 6,
    AActor = 1ull << 7,
    APawn = 1ull << 8,
    ACharacter = 1ull << 9,
    UActorComponent = 1ull << 10,
    USceneComponent = 1ull << 11,
    USkeletalMeshComponent = 1ull << 12,
    UWorld = 1ull << 13,
};
// The bits have no short constants, only the empty value has. IMPLEMENT_ENGINE_CLASS passes cast
// flags on as given, unlike class flags.
ENUM_CLASS_FLAGS(EClassCastFlags)
inline constexpr EClassCastFlags CASTCLASS_None = EClassCastFlags::None;

// A forward declaration is enough, as the macros handle only pointers to UClass.
// DECLARE_ENGINE_CLASS ends in private access, so members after it need their own public, as in
// UPackage. IMPLEMENT_ENGINE_CLASS passes the StaticClass routines of Super and UObject as
// addresses, not results, so that evaluating the arguments creates no other class. It needs Super
// to have a StaticClass of its own.
class UClass;

// Declares the reflection entry points of a native class inside its body.
// StaticClass() is defined by IMPLEMENT_ENGINE_CLASS for engine classes, and by the
// module's records file for game classes.
#define DECLARE_ENGINE_CLASS(TClass, TSuperClass)                                                            \
public:                                                                                                      \
    using Super = TSuperClass;                                                                               \
    using ThisClass = TClass;                                                                                \
    static UClass* StaticClass();                                                                            \
    /* The default-construction invoker: runs the default constructor on memory the engine provides. */      \
    static void StaticDefaultConstructor(void* Memory)                                                       \
    {                                                                                                        \
        new (Memory) TClass();                                                                               \
    }                                                                                                        \
                                                                                                             \
private:

// Defines StaticClass() of an engine class. ReflectedName is the class name without its prefix.
#define IMPLEMENT_ENGINE_CLASS(TClass, PackageName, ReflectedName, ClassFlags, CastFlags, ConfigName)        \
    UClass* TClass::StaticClass()                                                                            \
    {                                                                                                        \
        static UClass* Class = nullptr;                                                                      \
        if (!Class)                                                                                          \
        {                                                                                                    \
            GetPrivateStaticClassBody(PackageName, ReflectedName, Class, nullptr, sizeof(TClass),            \
                                      alignof(TClass), (ClassFlags) | CLASS_Native | CLASS_Intrinsic,        \
                                      CastFlags, ConfigName, &TClass::StaticDefaultConstructor,              \
                                      &TClass::Super::StaticClass, &UObject::StaticClass);                   \
        }                                                                                                    \
        return Class;                                                                                        \
    }
