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

// A type with ordered properties and an optional super struct. It owns its properties.
class UStruct : public UField
{
    DECLARE_ENGINE_CLASS(UStruct, UField)

public:
    UStruct() = default;
    ~UStruct() override;

    UStruct* GetSuperStruct() const { return SuperStruct; }
    void SetSuperStruct(UStruct* NewSuper) { SuperStruct = NewSuper; }
    bool IsChildOf(const UStruct* SomeBase) const;

    int32 GetPropertiesSize() const { return PropertiesSize; }
    int32 GetMinAlignment() const { return MinAlignment; }

    // Appends a property to the ordered list (and to the chain through FField::Next); the struct
    // owns it from now on.
    void AddProperty(FProperty* Property);
    // This struct's own properties, in order; a super struct's are not included.
    const TArray<FProperty*>& GetProperties() const { return Properties; }
    int32 NumProperties() const { return Properties.Num(); }
    // The property at Index, or null.
    FProperty* GetPropertyAt(int32 Index) const
    {
        return Properties.IsValidIndex(Index) ? Properties[Index] : nullptr;
    }
    // Head of the chain of this struct's properties, in order.
    FProperty* GetFirstProperty() const { return Properties.IsEmpty() ? nullptr : Properties[0]; }
    // Own properties first, then the super struct's.
    FProperty* FindPropertyByName(FName Name) const;

    // Appends a field (a function of a class) to the list of children, in link order.
    void AddChild(UField* Child);

    // Over ArrayDim values laid out one after another at the struct's size: initialising constructs
    // over raw memory (the base version zeroes, then initialises each property), destroying leaves raw
    // memory, copying assigns value by value.
    virtual void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
    virtual void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;
    virtual void CopyStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;

    UStruct* SuperStruct = nullptr;
    int32 PropertiesSize = 0;
    int32 MinAlignment = 1;
    // Fields in link order, linked through UField::Next.
    UField* Children = nullptr;

private:
    TArray<FProperty*> Properties;
};

enum class EIncludeSuperFlag : uint8
{
    ExcludeSuper,
    IncludeSuper,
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

    // Natives table: the native entry of each reflected function, stored under the function's name.
    struct FNativeFunctionLookup
    {
        FName Name;
        FNativeFuncPtr Pointer;
    };
    // Stores Pointer under Name, replacing an entry of that name.
    void AddNativeFunction(const TCHAR* Name, FNativeFuncPtr Pointer);
    // The native entry stored under Name, or null.
    FNativeFuncPtr FindNativeFunction(FName Name) const;
    const TArray<FNativeFunctionLookup>& GetNativeFunctionLookupTable() const
    {
        return NativeFunctionLookupTable;
    }

    // Adds a function to the functions found by name; the first function of a name stays.
    void AddFunctionToFunctionMap(UFunction* Function, FName Name);
    // This class's function of that name, then (when asked) the super classes'; null when none.
    UFunction* FindFunctionByName(FName Name,
                                  EIncludeSuperFlag IncludeSuper = EIncludeSuperFlag::IncludeSuper) const;
    // This class's own functions, in link order.
    TArray<UFunction*> GetFunctions() const;

    bool IsAbstract() const { return HasAnyClassFlags(CLASS_Abstract); }

    ClassConstructorType ClassConstructor = nullptr;
    EClassFlags ClassFlags = CLASS_None;
    EClassCastFlags ClassCastFlags = CASTCLASS_None;
    UClass* ClassWithin = nullptr;
    FName ClassConfigName;
    UObject* ClassDefaultObject = nullptr;

private:
    TArray<FNativeFunctionLookup> NativeFunctionLookupTable;
    TMap<FName, UFunction*> FuncMap;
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
