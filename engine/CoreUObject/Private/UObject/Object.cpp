/*
 * Creates, names, finds and frees objects, and builds the classes that describe them. Construction
 * hands outer, class, name and flags to the base constructor through a stack of initializers, and
 * that constructor enters the object into the slot array and the table by outer. Classes and
 * packages start without a class of their own and get it when the outermost creation ends.
 * Collection goes by flags, not by references: an object is freed when it or one of its outers is
 * marked as garbage.
 */
#include "UObject/Object.h"

#include "Fatal.h"
#include "ObjectAllocator.h"
#include "ObjectsByOuter.h"

#include "UObject/Class.h"
#include "UObject/GarbageCollection.h"
#include "UObject/ObjectArray.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// The object system's tables are made once and never destroyed, so that objects freed at the
// very end of the process still find them, whatever the order of static destruction.
std::vector<FObjectInitializer*>& GetInitializerStack()
{
    static auto* Stack = new std::vector<FObjectInitializer*>;
    return *Stack;
}

// Set while the process exits: the whole object graph goes at once, so nothing is unlinked first.
bool GObjectSystemExiting = false;

// Frees every remaining object when the process ends, so that nothing is left to the OS.
struct FObjectArrayShutdown
{
    FUObjectArray* Array;
    ~FObjectArrayShutdown();
};
} // namespace

// Constructs objects: allocates zeroed memory, keeps the initializer current while the class's
// default constructor runs, and frees them again.
struct FObjectConstruction
{
    static UObject* Construct(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags,
                              UClass* ObjectClass, UClass::ClassConstructorType Constructor, size_t Size,
                              size_t Alignment)
    {
        // One pool a constructor and size: the objects of a class lie together.
        void* Memory =
            FObjectAllocator::Get().Allocate(reinterpret_cast<const void*>(Constructor), Size, Alignment);
        // The slot may have held an earlier object, so its old bytes are cleared before the
        // constructor runs.
        std::memset(Memory, 0, Size);
        FObjectInitializer Initializer(ObjectClass, Outer, Name, Flags);
        // It has to be on the stack before the constructor runs, because UObject's default
        // constructor reads the top entry. A constructor that makes further objects pushes theirs
        // above it, and each pop makes the enclosing one current again.
        GetInitializerStack().push_back(&Initializer);
        Constructor(Memory);
        GetInitializerStack().pop_back();
        UObject* Object = Initializer.Obj;
        // Obj stays null if UObject's constructor was never reached. A different address would
        // mean that UObject does not lie at the start of the object, and Destroy would then hand
        // the allocator a pointer that is not the start of a slot.
        if (!Object || static_cast<void*>(Object) != Memory)
        {
            Fatal("a class constructor did not construct its object at the start of the memory given");
        }
        (void)Class;
        return Object;
    }

    // Freeing never needs the object's class, which may be freed first at shutdown.
    static void Destroy(UObject* Object)
    {
        // The destructor still reads the object's outer, name and index to take it out of the
        // tables, so the memory goes back afterwards.
        Object->~UObject();
        FObjectAllocator::Get().Free(Object);
    }

    static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
};

// Takes the slot freed last, or else appends to both arrays, which keeps Objects and States the
// same length.
int32 FUObjectArray::AllocateIndex(UObject* Object, bool bGarbage)
{
    // Made with the first object: at exit it frees what is left before anything made earlier is
    // destroyed.
    static FObjectArrayShutdown Shutdown{this};
    ++NumLive;
    int32 Index;
    if (!FreeSlots.IsEmpty())
    {
        Index = FreeSlots.Last();
        FreeSlots.RemoveAt(FreeSlots.Num() - 1);
        Objects[Index] = Object;
    }
    else
    {
        Index = Objects.Add(Object);
        // Serial numbers start at 1.
        States.Add(2);
    }
    SetGarbage(Index, bGarbage);
    return Index;
}

// Setting the flag and adding one carries into the serial number and leaves the flag clear: state
// 2 goes through 3 to 4, and a flagged 3 also ends at 4. Whoever kept the index with the old
// serial number can thus notice that the slot was given up.
void FUObjectArray::FreeIndex(int32 Index)
{
    --NumLive;
    Objects[Index] = nullptr;
    // The next serial number, not flagged.
    States[Index] = (States[Index] | GarbageBit) + 1;
    FreeSlots.Add(Index);
}

FObjectArrayShutdown::~FObjectArrayShutdown()
{
    // Set before the first collection, which reads it to leave out BeginDestroy.
    GObjectSystemExiting = true;
    // A destructor may still make an object (a class asked for the first time, say): those go
    // in the next round.
    for (int32 Round = 0; Round < 8 && Array->GetNumLiveObjects() > 0; ++Round)
    {
        // Every live object is flagged here, so the collection below frees them all, inner objects
        // before their outers. The limit on rounds ends the shutdown even if destructors keep
        // making objects.
        for (int32 Index = Array->GetNumSlots() - 1; Index >= 0; --Index)
        {
            if (UObject* Object = Array->GetObjectAt(Index))
            {
                Object->MarkAsGarbage();
            }
        }
        CollectGarbage();
    }
}

// The reference is to a local of Construct and is valid only while that object is being
// constructed. An empty stack means the object was declared as a variable or made with plain new.
const FObjectInitializer& FObjectInitializer::Get()
{
    if (GetInitializerStack().empty())
    {
        Fatal("an object was constructed outside the engine's object construction");
    }
    return *GetInitializerStack().back();
}

UObject::UObject() : UObject(FObjectInitializer::Get()) {}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
    : OuterPrivate(ObjectInitializer.GetOuter()), ClassPrivate(ObjectInitializer.GetClass()),
      NamePrivate(ObjectInitializer.GetName()), ObjectFlags(ObjectInitializer.GetFlags())
{
    // Construct reads this to check the address. The base constructor runs before those of derived
    // classes, so the object can be found by name from here on although it is not complete yet.
    ObjectInitializer.Obj = this;
    InternalIndex = FUObjectArray::Get().AllocateIndex(this, IsGarbage());
    FObjectsByOuter::Get().Add(this);
}

// Derived destructors have already run by now, so the object could still be found in the tables
// during them.
UObject::~UObject()
{
    FObjectsByOuter::Get().Remove(this);
    FUObjectArray::Get().FreeIndex(InternalIndex);
}

// A class "Object" in the package "/Script/CoreUObject" gives "/Script/CoreUObject.Object".
FString UObject::GetPathName() const
{
    return OuterPrivate ? OuterPrivate->GetPathName() + FString(".") + GetName() : GetName();
}

// A class or package still waiting for its own class answers false to everything.
bool UObject::IsA(const UClass* SomeBase) const
{
    return ClassPrivate && ClassPrivate->IsChildOf(SomeBase);
}

// The walk starts at the outer, so an object is not in itself, and a null Outer gives false.
bool UObject::IsIn(const UObject* Outer) const
{
    for (const UObject* It = OuterPrivate; It; It = It->GetOuter())
    {
        if (It == Outer)
        {
            return true;
        }
    }
    return false;
}

// The question is passed up the chain of outers. A class default object answers null whatever its
// outer would say.
UWorld* UObject::GetWorld() const
{
    return OuterPrivate && !HasAnyFlags(RF_ClassDefaultObject) ? OuterPrivate->GetWorld() : nullptr;
}

UClass* UObject::StaticClass()
{
    // The pointer is filled through a reference early in GetPrivateStaticClassBody. UObject names
    // itself as its within class, and that inner call has to find the pointer set, or it would
    // start building the class again.
    static UClass* Class = nullptr;
    if (!Class)
    {
        GetPrivateStaticClassBody("/Script/CoreUObject", "Object", Class, nullptr, sizeof(UObject),
                                  alignof(UObject), CLASS_Native | CLASS_Intrinsic, CASTCLASS_None, "Engine",
                                  &UObject::StaticDefaultConstructor, nullptr, &UObject::StaticClass);
    }
    return Class;
}

IMPLEMENT_ENGINE_CLASS(UField, "/Script/CoreUObject", "Field", CLASS_Abstract, EClassCastFlags::UField,
                       "Engine")
IMPLEMENT_ENGINE_CLASS(UStruct, "/Script/CoreUObject", "Struct", CLASS_None,
                       EClassCastFlags::UField | EClassCastFlags::UStruct, "Engine")
IMPLEMENT_ENGINE_CLASS(UClass, "/Script/CoreUObject", "Class", CLASS_None,
                       EClassCastFlags::UField | EClassCastFlags::UStruct | EClassCastFlags::UClass, "Engine")
IMPLEMENT_ENGINE_CLASS(UPackage, "/Script/CoreUObject", "Package", CLASS_None, EClassCastFlags::UPackage,
                       "Engine")

bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
    // Starting at this makes a structure a child of itself; a null SomeBase gives false.
    for (const UStruct* It = this; It; It = It->GetSuperStruct())
    {
        if (It == SomeBase)
        {
            return true;
        }
    }
    return false;
}

namespace
{
// Class and package objects are made without a class and get it once the outermost class
// creation has finished: the class of classes may itself be among those being built.
std::vector<UObject*>& GetPendingClassFixups()
{
    static auto* Pending = new std::vector<UObject*>;
    return *Pending;
}
// Counts the class and package creations in progress, which nest when a class asks for its package
// or its super class.
int32 GStaticClassDepth = 0;

// Both class arguments are null because the class of the new object may not exist yet; the pending
// list remembers to set it.
UObject* ConstructBootstrapObject(UObject* Outer, FName Name, EObjectFlags Flags,
                                  UClass::ClassConstructorType Constructor, size_t Size, size_t Alignment)
{
    UObject* Object =
        FObjectConstruction::Construct(nullptr, Outer, Name, Flags, nullptr, Constructor, Size, Alignment);
    GetPendingClassFixups().push_back(Object);
    return Object;
}

void ResolvePendingClassFixups()
{
    while (!GetPendingClassFixups().empty())
    {
        UObject* Object = GetPendingClassFixups().back();
        // Taken off before StaticClass is called, since that call may build a class and run this
        // function again from inside.
        GetPendingClassFixups().pop_back();
        // The C++ type decides here, because IsA needs the class pointer that is still missing.
        UClass* ObjectClass = dynamic_cast<UClass*>(Object) ? UClass::StaticClass() : UPackage::StaticClass();
        FObjectConstruction::SetClass(Object, ObjectClass);
    }
}
} // namespace

UPackage* FindPackage(const TCHAR* PackageName)
{
    return FindObject<UPackage>(nullptr, FName(PackageName));
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
    const FName Name(PackageName);
    // Packages are objects without an outer. If another kind of object already has the name, the
    // cast gives null and no package is made.
    if (UObject* Existing = StaticFindObjectFast(nullptr, Name))
    {
        return dynamic_cast<UPackage*>(Existing);
    }
    ++GStaticClassDepth;
    UObject* Package =
        ConstructBootstrapObject(nullptr, Name, RF_Public | RF_MarkAsNative,
                                 &UPackage::StaticDefaultConstructor, sizeof(UPackage), alignof(UPackage));
    // Within a class creation the count stays above zero and the fixups wait for that creation to
    // end; a package made on its own resolves them here.
    if (--GStaticClassDepth == 0)
    {
        ResolvePendingClassFixups();
    }
    return static_cast<UPackage*>(Package);
}

void GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass,
                               void (*RegisterNativeFunc)(), uint32 Size, uint32 Alignment, EClassFlags Flags,
                               EClassCastFlags CastFlags, const TCHAR* ConfigName,
                               UClass::ClassConstructorType Constructor, FStaticClassFunc SuperClassFn,
                               FStaticClassFunc WithinClassFn)
{
    ++GStaticClassDepth;
    UPackage* Package = CreatePackage(PackageName);
    // The caller's static pointer is set before the super and within functions run, so a call that
    // comes back to this class gets the object under construction and not a second one.
    ReturnClass = static_cast<UClass*>(
        ConstructBootstrapObject(Package, FName(Name), RF_Public | RF_Standalone | RF_MarkAsNative,
                                 &UClass::StaticDefaultConstructor, sizeof(UClass), alignof(UClass)));
    UClass* Class = ReturnClass;
    Class->ClassConstructor = Constructor;
    Class->ClassFlags = Flags;
    Class->ClassCastFlags = CastFlags;
    Class->ClassConfigName = FName(ConfigName);
    Class->PropertiesSize = static_cast<int32>(Size);
    Class->MinAlignment = static_cast<int32>(Alignment);
    UClass* SuperClass = SuperClassFn ? SuperClassFn() : nullptr;
    // A class that came back as its own super would make the walk in IsChildOf endless, so the
    // link is left null.
    Class->SetSuperStruct(SuperClass != Class ? SuperClass : nullptr);
    if (SuperClass && SuperClass != Class)
    {
        // Each class adds the flags of its super to its own, so the flags of the whole chain
        // gather in the lowest class.
        Class->ClassCastFlags |= SuperClass->ClassCastFlags;
    }
    Class->ClassWithin = WithinClassFn ? WithinClassFn() : nullptr;
    if (--GStaticClassDepth == 0)
    {
        ResolvePendingClassFixups();
    }
    // Runs last, with the class filled in and, after an outermost creation, the pending classes
    // set.
    if (RegisterNativeFunc)
    {
        RegisterNativeFunc();
    }
}

// Made on the first request and kept. It does not go through StaticConstructObject, so an abstract
// class can have a default object too. The pointer is set after the constructor returns, so a
// constructor must not ask for the default object of the class being built.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded)
{
    if (!ClassDefaultObject && bCreateIfNeeded && ClassConstructor)
    {
        const FName DefaultName(FString("Default__") + GetName());
        ClassDefaultObject = FObjectConstruction::Construct(
            this, GetOuter(), DefaultName, RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject, this,
            ClassConstructor, size_t(GetPropertiesSize()), size_t(GetMinAlignment()));
    }
    return ClassDefaultObject;
}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
    if (!Class || !Class->ClassConstructor || Class->HasAnyClassFlags(CLASS_Abstract))
    {
        return nullptr;
    }
    // A name given by the caller is used as it is, without a check for an object that already has
    // it.
    if (Name.IsNone())
    {
        Name = MakeUniqueObjectName(Outer, Class, NAME_None);
    }
    // The garbage flag is masked out, or the next collection would free the new object.
    return FObjectConstruction::Construct(Class, Outer, Name, Flags & ~RF_Garbage, Class,
                                          Class->ClassConstructor, size_t(Class->GetPropertiesSize()),
                                          size_t(Class->GetMinAlignment()));
}

UObject* StaticFindObjectFast(const UObject* Outer, FName Name)
{
    return FObjectsByOuter::Get().Find(Outer, Name);
}

// Lists direct inner objects only. The result is a copy, so a caller may create or free objects
// while walking it.
TArray<UObject*> GetObjectsWithOuter(const UObject* Outer)
{
    return FObjectsByOuter::Get().GetInner(Outer);
}

// The base is the given name, else the class's name, else "Object"; a class "Actor" leads to names
// such as "Actor_0".
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
    const std::string Base = BaseName.IsNone()
                                 ? (Class ? Class->GetFName().GetPlainString() : std::string("Object"))
                                 : BaseName.GetPlainString();
    return FObjectsByOuter::Get().MakeUniqueName(Outer, Base);
}

// Each pass finds the doomed objects, notifies them and frees them. Passes repeat until one finds
// nothing, because BeginDestroy or a destructor may flag or make further objects.
int32 CollectGarbage()
{
    FUObjectArray& Array = FUObjectArray::Get();
    int32 NumFreed = 0;
    for (;;)
    {
        // Each object's outer depth, and whether it or an outer is flagged, found once per object
        // (by slot, -1 while unknown): walking every object's whole outer chain would cost the
        // square of the nesting.
        const int32 NumSlots = Array.GetNumSlots();
        std::vector<int32> DepthOf(size_t(NumSlots), -1);
        std::vector<bool> DoomedOf(size_t(NumSlots), false);
        std::vector<const UObject*> Unknown;
        std::vector<std::pair<int32, UObject*>> Doomed; // (outer depth, object)
        for (int32 Index = 0; Index < NumSlots; ++Index)
        {
            UObject* Object = Array.GetObjectAt(Index);
            if (!Object)
            {
                continue;
            }
            const UObject* Known = Object;
            // Climbs until an outer with a known depth or the top. For C in B in A, with nothing
            // known yet, Unknown becomes C, B, A.
            for (; Known && DepthOf[size_t(Known->GetUniqueID())] < 0; Known = Known->GetOuter())
            {
                Unknown.push_back(Known);
            }
            int32 Depth = Known ? DepthOf[size_t(Known->GetUniqueID())] : -1;
            bool bDoomed = Known && DoomedOf[size_t(Known->GetUniqueID())];
            // Unwinds from the outermost: A gets depth 0, B 1 and C 2. If B is flagged, B and C
            // are doomed and A is not. The last one handled is Object itself, so Depth and bDoomed
            // end up as its own values.
            for (; !Unknown.empty(); Unknown.pop_back())
            {
                const size_t Slot = size_t(Unknown.back()->GetUniqueID());
                DepthOf[Slot] = ++Depth;
                bDoomed = bDoomed || Unknown.back()->IsGarbage();
                DoomedOf[Slot] = bDoomed;
            }
            if (bDoomed)
            {
                Doomed.emplace_back(Depth, Object);
            }
        }
        if (Doomed.empty())
        {
            return NumFreed;
        }
        // Objects doomed through an outer are flagged too, before the first BeginDestroy, so the
        // whole set already reads as garbage there.
        for (const auto& [Depth, Object] : Doomed)
        {
            Object->MarkAsGarbage();
        }
        // A separate pass, so that during these calls no object of this set has been freed yet.
        for (const auto& [Depth, Object] : Doomed)
        {
            if (!GObjectSystemExiting)
            {
                Object->BeginDestroy();
            }
        }
        // Deeper objects go first, so an outer still exists while its inner objects are destroyed.
        // Equal depths keep their slot order.
        std::stable_sort(Doomed.begin(), Doomed.end(),
                         [](const auto& A, const auto& B) { return A.first > B.first; });
        for (const auto& [Depth, Object] : Doomed)
        {
            FObjectConstruction::Destroy(Object);
        }
        NumFreed += static_cast<int32>(Doomed.size());
    }
}
