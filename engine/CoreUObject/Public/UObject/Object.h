#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"
#include "Names/Name.h"
#include "UObject/ObjectArray.h"
#include "UObject/ObjectMacros.h"

class UClass;
class UFunction;
class UWorld;
class FObjectInitializer;

// Base of every engine object. Objects are created only through NewObject (or the engine's
// internal construction), live in the object array, and are freed by garbage collection
// once flagged as garbage; nothing else deletes them.
class UObject
{
public:
    using Super = UObject;
    using ThisClass = UObject;
    static UClass* StaticClass();
    static void StaticDefaultConstructor(void* Memory) { new (Memory) UObject(); }

    // Takes name, outer, class and flags from the engine's current object initializer.
    UObject();
    explicit UObject(const FObjectInitializer& ObjectInitializer);
    virtual ~UObject();

    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    FName GetFName() const { return NamePrivate; }
    FString GetName() const { return NamePrivate.ToString(); }
    // Outer names joined by '.' from the outermost object down, for messages.
    FString GetPathName() const;
    UObject* GetOuter() const { return OuterPrivate; }
    UClass* GetClass() const { return ClassPrivate; }
    int32 GetUniqueID() const { return InternalIndex; }

    EObjectFlags GetFlags() const { return ObjectFlags; }
    bool HasAnyFlags(EObjectFlags Flags) const { return EnumHasAnyFlags(ObjectFlags, Flags); }
    void SetFlags(EObjectFlags Flags)
    {
        ObjectFlags |= Flags;
        NoteGarbageFlag(Flags);
    }
    void ClearFlags(EObjectFlags Flags)
    {
        ObjectFlags &= ~Flags;
        NoteGarbageFlag(Flags);
    }

    // Flags the object for destruction; the next garbage collection frees it.
    void MarkAsGarbage() { SetFlags(RF_Garbage); }
    bool IsGarbage() const { return HasAnyFlags(RF_Garbage); }

    bool IsA(const UClass* SomeBase) const;
    template <typename T> bool IsA() const { return IsA(T::StaticClass()); }
    // True when Outer is this object's outer, its outer's outer, and so on.
    bool IsIn(const UObject* Outer) const;

    // The world this object lives in: the outer chain's world, none by default.
    virtual UWorld* GetWorld() const;

    // Called by garbage collection on every object of a batch before any of them is freed.
    virtual void BeginDestroy() {}

    // Calls a reflected function of this object over a ready parameter block.
    virtual void ProcessEvent(UFunction* Function, void* Parms);

private:
    // The object array keeps a copy of the garbage flag, which weak pointers read.
    void NoteGarbageFlag(EObjectFlags Changed)
    {
        if (EnumHasAnyFlags(Changed, RF_Garbage))
        {
            FUObjectArray::Get().SetGarbage(InternalIndex, IsGarbage());
        }
    }

    friend class FUObjectArray;
    friend class FObjectsByOuter;
    friend struct FObjectConstruction;

    // Without holes, 40 bytes after the virtual table pointer, so that a subclass's first members
    // share the object's first cache line (GetWorld reads the outer and the flags).
    UObject* OuterPrivate = nullptr;
    UClass* ClassPrivate = nullptr;
    FName NamePrivate;
    EObjectFlags ObjectFlags = RF_NoFlags;
    int32 InternalIndex = INDEX_NONE;
    // Position in the outer's list of inner objects.
    int32 OuterSlot = INDEX_NONE;
};

// False for null and for an object flagged as garbage.
inline bool IsValid(const UObject* Object)
{
    return Object && !Object->IsGarbage();
}
