#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "UObject/Object.h"

class FProperty;
class UFunction;
struct FFrame;

// A native entry of a reflected function: object called on, script call frame, result slot.
using FNativeFuncPtr = void (*)(UObject* Context, FFrame& Stack, void* Result);

// Base of every reflected type object.
class UField : public UObject
{
    DECLARE_ENGINE_CLASS(UField, UObject)

public:
    UField() = default;

    // Next field in the owning struct's list of functions.
    UField* Next = nullptr;
};

// A type with ordered properties and an optional super struct.
class UStruct : public UField
{
    DECLARE_ENGINE_CLASS(UStruct, UField)

public:
    UStruct() = default;

    UStruct* GetSuperStruct() const { return SuperStruct; }
    void SetSuperStruct(UStruct* NewSuper) { SuperStruct = NewSuper; }
    bool IsChildOf(const UStruct* SomeBase) const;

    int32 GetPropertiesSize() const { return PropertiesSize; }
    int32 GetMinAlignment() const { return MinAlignment; }

    UStruct* SuperStruct = nullptr;
    int32 PropertiesSize = 0;
    int32 MinAlignment = 1;
};

// The class of a native type: its shape, how to construct an instance, and its reflected
// functions. One object per native class, reached through T::StaticClass().
class UClass : public UStruct
{
    DECLARE_ENGINE_CLASS(UClass, UStruct)

public:
    // Runs the native default constructor on memory the engine provides.
    using ClassConstructorType = void (*)(void* Memory);

    UClass() = default;

    UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
    bool IsChildOf(const UClass* SomeBase) const { return UStruct::IsChildOf(SomeBase); }
    template <typename T> bool IsChildOf() const { return IsChildOf(T::StaticClass()); }

    bool HasAnyClassFlags(EClassFlags Flags) const { return EnumHasAnyFlags(ClassFlags, Flags); }
    bool HasAllClassFlags(EClassFlags Flags) const { return EnumHasAllFlags(ClassFlags, Flags); }

    // The class default object, created on first request.
    UObject* GetDefaultObject(bool bCreateIfNeeded = true);
    template <typename T> T* GetDefaultObject() { return static_cast<T*>(GetDefaultObject()); }

    ClassConstructorType ClassConstructor = nullptr;
    EClassFlags ClassFlags = CLASS_None;
    EClassCastFlags ClassCastFlags = CASTCLASS_None;
    UClass* ClassWithin = nullptr;
    FName ClassConfigName;
    UObject* ClassDefaultObject = nullptr;
};

using FStaticClassFunc = UClass* (*)();

// Creates the class object of a native class. ReturnClass is set before the super and within
// classes are obtained, so that a class that reaches itself while being built finds its
// object. RegisterNativeFunc, when given, runs last, after the class object is complete.
void GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass,
                               void (*RegisterNativeFunc)(), uint32 Size, uint32 Alignment, EClassFlags Flags,
                               EClassCastFlags CastFlags, const TCHAR* ConfigName,
                               UClass::ClassConstructorType Constructor, FStaticClassFunc SuperClassFn,
                               FStaticClassFunc WithinClassFn);
