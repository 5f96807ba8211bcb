#pragma once

#include "Containers/Array.h"
#include "UObject/Class.h"
#include "UObject/Object.h"

// What a new object is made of. The engine makes one for each object it constructs and keeps
// it current while the class's default constructor runs, so that constructors without an
// initializer parameter pass the current one on to their base.
class FObjectInitializer
{
public:
    FObjectInitializer(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
        : Class(Class), Outer(Outer), Name(Name), Flags(Flags)
    {
    }

    // The initializer of the object under construction; aborts when there is none.
    static const FObjectInitializer& Get();

    UClass* GetClass() const { return Class; }
    UObject* GetOuter() const { return Outer; }
    FName GetName() const { return Name; }
    EObjectFlags GetFlags() const { return Flags; }
    UObject* GetObj() const { return Obj; }

private:
    friend class UObject;
    friend struct FObjectConstruction;

    UClass* Class;
    UObject* Outer;
    FName Name;
    EObjectFlags Flags;
    mutable UObject* Obj = nullptr;
};

// Creates an object of Class inside Outer. With Name None the name is made unique from the
// class's name. Gives null for a null or abstract class, or one that is not a T.
UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name = NAME_None,
                               EObjectFlags Flags = RF_NoFlags);

template <typename T>
T* NewObject(UObject* Outer, UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
    if (!Class || !Class->IsChildOf(T::StaticClass()))
    {
        return nullptr;
    }
    return static_cast<T*>(StaticConstructObject(Class, Outer, Name, Flags));
}

template <typename T> T* NewObject(UObject* Outer = nullptr)
{
    return NewObject<T>(Outer, T::StaticClass());
}

// A name that no object inside Outer has at this moment: BaseName_0, BaseName_1, ... (the first
// free one); with BaseName None the base is the class's reflected name.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

// The object named Name directly inside Outer (null Outer: top-level objects), of any class.
UObject* StaticFindObjectFast(const UObject* Outer, FName Name);

template <typename T> T* FindObject(const UObject* Outer, FName Name)
{
    UObject* Found = StaticFindObjectFast(Outer, Name);
    return Found && Found->IsA(T::StaticClass()) ? static_cast<T*>(Found) : nullptr;
}

// Every object whose outer is Outer, in the order of creation.
TArray<UObject*> GetObjectsWithOuter(const UObject* Outer);

template <typename To> To* Cast(UObject* Object)
{
    return Object && Object->IsA(To::StaticClass()) ? static_cast<To*>(Object) : nullptr;
}
template <typename To> const To* Cast(const UObject* Object)
{
    return Object && Object->IsA(To::StaticClass()) ? static_cast<const To*>(Object) : nullptr;
}
