/*
 * Exercises the object system itself: the class hierarchy, creation and naming, lookup inside an
 * outer, the two pointer kinds, default objects and garbage collection. Objects are freed in two
 * steps, first flagged as garbage and then collected, and flagging an outer takes what lies inside
 * it along. CollectGarbage returns how many objects it freed, so a test that flags objects also
 * collects them; leftovers would upset the exact counts in later tests.
 */
#include "UObject/Class.h"
#include "UObject/GarbageCollection.h"
#include "UObject/ObjectPtr.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts destructions and BeginDestroy calls in static members, so they can be read after the
// objects are freed. The counts are shared by the whole program, derived things included; tests
// reset them or compare with an earlier reading.
class UTestThing : public UObject
{
    DECLARE_ENGINE_CLASS(UTestThing, UObject)

public:
    UTestThing() = default;
    ~UTestThing() override { ++Destroyed; }
    void BeginDestroy() override { ++BeganDestroy; }

    // Not zero, so reading 7 proves that the constructor ran over the zeroed memory.
    int32 Value = 7;
    static inline int32 Destroyed = 0;
    static inline int32 BeganDestroy = 0;
};

class UTestDerivedThing : public UTestThing
{
    DECLARE_ENGINE_CLASS(UTestDerivedThing, UTestThing)

public:
    UTestDerivedThing() = default;
};

// Marked CLASS_Abstract at registration, not abstract in C++: the refusal to create one comes from
// NewObject at run time and not from the compiler.
class UTestAbstractThing : public UObject
{
    DECLARE_ENGINE_CLASS(UTestAbstractThing, UObject)

public:
    UTestAbstractThing() = default;
};
} // namespace

IMPLEMENT_ENGINE_CLASS(UTestThing, "/Script/ObjectTests", "TestThing", CLASS_None, CASTCLASS_None, "Engine")
IMPLEMENT_ENGINE_CLASS(UTestDerivedThing, "/Script/ObjectTests", "TestDerivedThing", CLASS_None,
                       CASTCLASS_None, "Engine")
IMPLEMENT_ENGINE_CLASS(UTestAbstractThing, "/Script/ObjectTests", "TestAbstractThing", CLASS_Abstract,
                       CASTCLASS_None, "Engine")

TEST(ObjectSystem, ClassesAreObjectsOfTheClassOfClasses)
{
    UClass* ClassOfClasses = UClass::StaticClass();
    // The chain of classes ends here: the class of classes is its own class, so walking GetClass
    // upwards does not reach null.
    EXPECT_EQ(ClassOfClasses->GetClass(), ClassOfClasses);
    EXPECT_EQ(UObject::StaticClass()->GetClass(), ClassOfClasses);
    EXPECT_EQ(UTestThing::StaticClass()->GetClass(), ClassOfClasses);
    EXPECT_EQ(UTestThing::StaticClass()->GetSuperClass(), UObject::StaticClass());
    EXPECT_EQ(UObject::StaticClass()->GetSuperClass(), nullptr);
    EXPECT_EQ(UTestThing::StaticClass()->GetFName(), FName("TestThing"));
    UPackage* Package = FindPackage("/Script/ObjectTests");
    ASSERT_NE(Package, nullptr);
    EXPECT_EQ(Package->GetClass(), UPackage::StaticClass());
    EXPECT_EQ(UTestThing::StaticClass()->GetOuter(), Package);
    EXPECT_EQ(FindPackage("/Script/CoreUObject")->GetClass(), UPackage::StaticClass());
}

TEST(ObjectSystem, NewObjectRunsTheDefaultConstructorOnZeroedMemory)
{
    UTestThing* Thing = NewObject<UTestThing>(nullptr, UTestThing::StaticClass(), FName("Thing"));
    ASSERT_NE(Thing, nullptr);
    EXPECT_EQ(Thing->Value, 7);
    EXPECT_EQ(Thing->GetFName(), FName("Thing"));
    EXPECT_TRUE(Thing->IsA<UObject>());
    EXPECT_FALSE(Thing->IsA<UTestDerivedThing>());
    EXPECT_EQ(Cast<UTestDerivedThing>(Thing), nullptr);
    // Created without a name, so it gets a generated one; the lookup below therefore asks the
    // object for its name.
    UTestDerivedThing* Derived = NewObject<UTestDerivedThing>(Thing);
    EXPECT_EQ(Cast<UTestThing>(Derived), Derived);
    EXPECT_EQ(Derived->GetOuter(), Thing);
    EXPECT_EQ(FindObject<UTestDerivedThing>(Thing, Derived->GetFName()), Derived);
    // An abstract class gives null, with no object made.
    EXPECT_EQ(NewObject<UTestAbstractThing>(nullptr), nullptr);
    // The requested class must be the template type or derive from it. A UTestThing is not a
    // UTestDerivedThing, so the result is null and not a wrongly typed pointer.
    EXPECT_EQ(NewObject<UTestDerivedThing>(nullptr, UTestThing::StaticClass()), nullptr);
    // Derived lies inside Thing and goes with it.
    Thing->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectSystem, UniqueNamesTakeTheFirstFreeNumber)
{
    UTestThing* Outer = NewObject<UTestThing>(nullptr, UTestThing::StaticClass(), FName("UniqueOuter"));
    // Asking for a name does not reserve it: the object created next still receives TestThing_0.
    EXPECT_EQ(MakeUniqueObjectName(Outer, UTestThing::StaticClass()), FName("TestThing_0"));
    UTestThing* First = NewObject<UTestThing>(Outer);
    EXPECT_EQ(First->GetFName(), FName("TestThing_0"));
    NewObject<UTestThing>(Outer, UTestThing::StaticClass(), FName("Base_0"));
    // Base_0 is taken, so the search moves on to Base_1. Numbers are counted separately for each
    // base name, which is why TestThing is still at 1 below.
    EXPECT_EQ(MakeUniqueObjectName(Outer, UTestThing::StaticClass(), FName("Base")), FName("Base_1"));
    EXPECT_EQ(MakeUniqueObjectName(Outer, UTestThing::StaticClass()), FName("TestThing_1"));
    // Names have to be unique within one outer only. First has nothing inside it, so its numbering
    // starts at 0 again.
    EXPECT_EQ(MakeUniqueObjectName(First, UTestThing::StaticClass()), FName("TestThing_0"));
    Outer->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectSystem, UniqueNamesReuseTheFirstNumberFreed)
{
    UTestThing* Outer = NewObject<UTestThing>(nullptr, UTestThing::StaticClass(), FName("ReuseOuter"));
    TArray<UTestThing*> Things;
    for (int32 Index = 0; Index < 100; ++Index)
    {
        Things.Add(NewObject<UTestThing>(Outer));
    }
    EXPECT_EQ(Things[99]->GetFName(), FName("TestThing_99"));
    // Freeing most of them compacts the outer's list; lookups and creation order stay right.
    for (int32 Index = 0; Index < 90; ++Index)
    {
        // Number 40 survives in the middle of the freed range, to show that compaction keeps an
        // entry with freed ones on both sides.
        if (Index != 40)
        {
            Things[Index]->MarkAsGarbage();
        }
    }
    CollectGarbage();
    EXPECT_EQ(MakeUniqueObjectName(Outer, UTestThing::StaticClass()), FName("TestThing_0"));
    // Creating an object takes the lowest freed number, so the next call gets 1 and not 0 again.
    EXPECT_EQ(NewObject<UTestThing>(Outer)->GetFName(), FName("TestThing_0"));
    EXPECT_EQ(NewObject<UTestThing>(Outer)->GetFName(), FName("TestThing_1"));
    EXPECT_EQ(StaticFindObjectFast(Outer, FName("TestThing_40")), Things[40]);
    EXPECT_EQ(StaticFindObjectFast(Outer, FName("TestThing_41")), nullptr);
    const TArray<UObject*> Inner = GetObjectsWithOuter(Outer);
    // Of 100 things 89 were freed, leaving number 40 and numbers 90 to 99, which is 11; the two
    // created since make 13.
    ASSERT_EQ(Inner.Num(), 13);
    EXPECT_EQ(Inner[0], Things[40]);
    EXPECT_EQ(Inner[1], Things[90]);
    // The list follows creation order and not number: the survivors fill places 0 to 10, and the
    // new TestThing_0 comes after them at 11.
    EXPECT_EQ(Inner[11]->GetFName(), FName("TestThing_0"));
    Outer->MarkAsGarbage();
    CollectGarbage();
    // An explicit base name gets a number even when the bare name is free again, as it is here
    // after the collection.
    EXPECT_EQ(MakeUniqueObjectName(nullptr, UTestThing::StaticClass(), FName("ReuseOuter")),
              FName("ReuseOuter_0"));
}

TEST(ObjectSystem, WeakPointersReadNullOnceFlaggedAndObjectPointersOnceFreed)
{
    // Earlier tests destroy things as well, so the exact counts below need a fresh start.
    UTestThing::Destroyed = 0;
    UTestThing::BeganDestroy = 0;
    UTestThing* Outer = NewObject<UTestThing>(nullptr);
    UTestThing* Inner = NewObject<UTestThing>(Outer);
    TWeakObjectPtr<UTestThing> Weak(Inner);
    TObjectPtr<UTestThing> Strong(Inner);
    EXPECT_EQ(Weak.Get(), Inner);
    EXPECT_EQ(Strong.GetValid(), Inner);
    EXPECT_TRUE(IsValid(Inner));

    // The flag alone changes what the pointers report: the weak one reads null at once, while the
    // object pointer still returns the object through Get and hides it only through GetValid.
    Inner->MarkAsGarbage();
    EXPECT_FALSE(IsValid(Inner));
    EXPECT_EQ(Weak.Get(), nullptr);
    EXPECT_TRUE(Weak.IsStale());
    EXPECT_EQ(Strong.Get(), Inner) << "flagged objects live until collected";
    EXPECT_EQ(Strong.GetValid(), nullptr);

    EXPECT_EQ(CollectGarbage(), 1);
    EXPECT_EQ(Strong.Get(), nullptr);
    EXPECT_EQ(Strong.GetValid(), nullptr);
    EXPECT_EQ(UTestThing::Destroyed, 1);

    // A reused slot does not revive an old pointer.
    UTestThing* Reused = NewObject<UTestThing>(Outer);
    EXPECT_EQ(Weak.Get(), nullptr);
    EXPECT_EQ(Strong.Get(), nullptr);

    // Flagging an outer frees what is inside it, after BeginDestroy on all of them.
    TObjectPtr<UTestThing> ReusedPtr(Reused);
    Outer->MarkAsGarbage();
    // Outer and Reused are freed here. With Inner from the first collection that makes three
    // BeginDestroy calls.
    EXPECT_EQ(CollectGarbage(), 2);
    EXPECT_EQ(UTestThing::BeganDestroy, 3);
    EXPECT_EQ(ReusedPtr.Get(), nullptr);
    EXPECT_FALSE(IsValid(nullptr));
}

TEST(ObjectSystem, WeakPointersFollowTheGarbageFlagBothWays)
{
    UTestThing* Thing = NewObject<UTestThing>(nullptr);
    const TWeakObjectPtr<UTestThing> Weak(Thing);
    Thing->SetFlags(RF_Transient | RF_Garbage);
    EXPECT_EQ(Weak.Get(), nullptr);
    Thing->ClearFlags(RF_Transient);
    EXPECT_EQ(Weak.Get(), nullptr) << "another flag cleared";
    // Until a collection runs the flag can be taken back, and the same weak pointer finds its
    // object again.
    Thing->ClearFlags(RF_Garbage);
    EXPECT_EQ(Weak.Get(), Thing);
    Thing->MarkAsGarbage();
    EXPECT_EQ(Weak.Get(), nullptr);
    CollectGarbage();
}

TEST(ObjectSystem, DefaultObjectIsCreatedOnce)
{
    UObject* Default = UTestThing::StaticClass()->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));
    EXPECT_EQ(UTestThing::StaticClass()->GetDefaultObject(), Default);
    // The default object exists even for an abstract class, for which NewObject returns null.
    EXPECT_NE(UTestAbstractThing::StaticClass()->GetDefaultObject(), nullptr);
}

TEST(ObjectSystem, CollectionFreesADeepNestingFromTheFlaggedOuterDown)
{
    // Each thing is the outer of the next, so the nesting is as deep as the count. Freeing that by
    // one recursive call per level could exhaust the stack.
    constexpr int32 Depth = 100000;
    // Weak pointers, because half the chain is freed midway and its entries must then read as null
    // instead of dangling.
    std::vector<TWeakObjectPtr<UTestThing>> Chain;
    UObject* Outer = nullptr;
    for (int32 Index = 0; Index < Depth; ++Index)
    {
        UTestThing* Thing = NewObject<UTestThing>(Outer);
        Chain.emplace_back(Thing);
        Outer = Thing;
    }
    const int32 DestroyedBefore = UTestThing::Destroyed;
    // Flags index 50000. It and the things nested below it, up to 99999, are freed, which is 50000
    // objects; index 49999 is its outer and stays.
    Chain[Depth / 2]->MarkAsGarbage();
    EXPECT_EQ(CollectGarbage(), Depth / 2);
    EXPECT_EQ(UTestThing::Destroyed - DestroyedBefore, Depth / 2);
    EXPECT_TRUE(Chain[Depth / 2 - 1].IsValid());
    EXPECT_FALSE(Chain[Depth / 2].IsStale() && Chain[Depth / 2 + 1].IsValid());
    // The remaining half, 0 to 49999, hangs from the front and goes in one collection.
    Chain.front()->MarkAsGarbage();
    EXPECT_EQ(CollectGarbage(), Depth / 2);
}
