/*
 * Exercises AddSkeletalMeshComponent through the test-access struct, against a world, an actor and
 * a mesh supplied by the fixture. An observer hook on the component class reports each operation,
 * and RecordOperation turns each report into a snapshot in a shared list, which lets the tests
 * check the order of steps as well as the final state. The hook is set just before an observed
 * call and reset right after it, and SetUp empties the list. Other tests cover naming, null
 * arguments, an actor without a world and a very deep attachment chain.
 */
#include "TVKScratchBPFuncLibTestAccess.h"
#include "TVKScratchWorldFixture.h"

#include "UObject/ObjectArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;

// What a component looked like at the end of one observed operation.
struct FSnapshot
{
    // The flags are copied as plain values, because the component keeps changing after the
    // snapshot and a pointer to it would show only its final state.
    std::string Operation;
    bool bRegistered = false;
    bool bHasMesh = false;
    bool bListed = false;
    bool bAttached = false;
    bool bHasMaster = false;
    int32 NumTags = 0;
};

// Global because RecordOperation is a free function with no object of its own to write to. SetUp
// clears it, so snapshots do not leak from one test into the next.
std::vector<FSnapshot> GSnapshots;

// Reports arrive once the named operation has taken effect: the RegisterComponent snapshot already
// shows a registered component. A component without an owner counts as not listed, since the null
// check comes before the list is searched.
void RecordOperation(const USkeletalMeshComponent* Component, const char* Operation)
{
    const AActor* Owner = Component->GetOwner();
    GSnapshots.push_back(
        FSnapshot{Operation, Component->IsRegistered(), Component->SkeletalMesh.Get() != nullptr,
                  Owner && IsInstanceComponentOf(Component, Owner), Component->GetAttachParent() != nullptr,
                  Component->MasterPoseComponent.Get() != nullptr, Component->ComponentTags.Num()});
}

class TVKScratchAddSkeletalMeshComponent : public FTVKScratchWorldFixture
{
protected:
    // The base SetUp must run first, because Master is made with the Mesh it provides. The list is
    // cleared last, so nothing reported during set-up would remain in it.
    void SetUp() override
    {
        FTVKScratchWorldFixture::SetUp();
        Master = MakeMeshComponent("Master", Mesh);
        GSnapshots.clear();
    }

    // Fixes the actor and the "hand" socket, so that each test spells out only the arguments it is
    // about.
    USkeletalMeshComponent* Add(FName Base, USkeletalMesh* WithMesh, USceneComponent* Parent,
                                USkeletalMeshComponent* WithMaster, FName Tag = FName("Extra"))
    {
        return Lib::AddSkeletalMeshComponent(Actor, Base, WithMesh, Parent, FName("hand"), WithMaster, Tag);
    }

    USkeletalMeshComponent* Master = nullptr;
};

// Checks the order in two ways: by the operation names, and by the state each snapshot caught. The
// second would also notice a step reported at its usual place but carried out earlier or later.
TEST_F(TVKScratchAddSkeletalMeshComponent, StepsRunInTheirOrder)
{
    USkeletalMeshComponent::OperationObserver = &RecordOperation;
    USkeletalMeshComponent* Added = Add(FName("Hat"), Mesh, Master, Master, FName("Worn"));
    USkeletalMeshComponent::OperationObserver = nullptr;
    ASSERT_NE(Added, nullptr);

    // Registered before it has a mesh; the mesh before it is listed and attached; the master pose
    // after the attachment; the tag after everything else.
    const std::vector<std::string> Expected = {"RegisterComponent",      "SetSkeletalMesh",
                                               "AddInstanceComponent",   "AttachToComponent",
                                               "SetMasterPoseComponent", "BindClothToMasterPoseComponent"};
    // Fatal on a mismatch, because the loop below indexes GSnapshots by the expected count and
    // would run past the end of a shorter list.
    ASSERT_EQ(GSnapshots.size(), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        const FSnapshot& Step = GSnapshots[Index];
        SCOPED_TRACE(Step.Operation);
        EXPECT_EQ(Step.Operation, Expected[Index]);
        EXPECT_TRUE(Step.bRegistered);
        // Each flag turns true at the index of its own step and stays true. At Index 2,
        // AddInstanceComponent, the mesh is set and the component is listed, but it is not yet
        // attached and has no master.
        EXPECT_EQ(Step.bHasMesh, Index >= 1);
        EXPECT_EQ(Step.bListed, Index >= 2);
        EXPECT_EQ(Step.bAttached, Index >= 3);
        EXPECT_EQ(Step.bHasMaster, Index >= 4);
        // Zero even in the last snapshot, although the tag is present at the end: it must be added
        // after the cloth binding.
        EXPECT_EQ(Step.NumTags, 0);
    }

    EXPECT_EQ(Added->GetFName(), FName("Hat_0"));
    ExpectAddedComponent(Added, Actor, {Mesh, Master, FName("hand"), Master, FName("Worn")});
}

TEST_F(TVKScratchAddSkeletalMeshComponent, SnapsOntoTheSocket)
{
    // Moves the master off the origin, so a component left at the world origin could not pass as
    // snapped.
    Master->SetRelativeLocation(FVector(5.0, -3.0, 2.0));
    USkeletalMeshComponent* Added = Add(FName("Hat"), Mesh, Master, nullptr);
    ASSERT_NE(Added, nullptr);
    // Snapping leaves no offset of its own: the relative transform is exactly the identity, and
    // the whole placement comes from the socket. The world transform is compared with a tolerance.
    EXPECT_EQ(Added->GetRelativeTransform(), FTransform::Identity);
    EXPECT_TRUE(Added->GetComponentTransform().Equals(Master->GetSocketTransform(FName("hand")), 1e-12));
}

// Numbers count up separately for each base name: "Extra" gives Extra_0 and Extra_1, then the
// unnamed pair starts again at 0. A None base falls back to the class name.
TEST_F(TVKScratchAddSkeletalMeshComponent, EachCallGetsAFreshName)
{
    USkeletalMeshComponent* First = Add(FName("Extra"), Mesh, Master, Master);
    USkeletalMeshComponent* Second = Add(FName("Extra"), Mesh, Master, Master);
    USkeletalMeshComponent* Unnamed = Add(NAME_None, Mesh, Master, Master);
    USkeletalMeshComponent* Unnamed2 = Add(NAME_None, Mesh, Master, Master);
    ASSERT_TRUE(First && Second && Unnamed && Unnamed2);

    EXPECT_EQ(First->GetFName(), FName("Extra_0"));
    EXPECT_EQ(Second->GetFName(), FName("Extra_1"));
    EXPECT_EQ(Unnamed->GetFName(), FName("SkeletalMeshComponent_0"));
    EXPECT_EQ(Unnamed2->GetFName(), FName("SkeletalMeshComponent_1"));

    // The list keeps the order of the calls. Its length is 4, not 5, because the fixture's Master
    // is not an instance component.
    const auto Listed = Actor->GetInstanceComponents();
    ASSERT_EQ(Listed.Num(), 4);
    EXPECT_EQ(Listed[0].Get(), First);
    EXPECT_EQ(Listed[1].Get(), Second);
    EXPECT_EQ(Listed[2].Get(), Unnamed);
    EXPECT_EQ(Listed[3].Get(), Unnamed2);
}

TEST_F(TVKScratchAddSkeletalMeshComponent, NoneTagIsStored)
{
    USkeletalMeshComponent* Added = Add(FName("Hat"), Mesh, Master, Master, NAME_None);
    ASSERT_NE(Added, nullptr);
    // A None tag still takes a slot. Skipping it would leave the array empty and make the index
    // below invalid, hence the fatal check.
    ASSERT_EQ(Added->ComponentTags.Num(), 1);
    EXPECT_TRUE(Added->ComponentTags[0].IsNone());
}

// A missing parent, mesh or master leaves out only what it names; the later steps still run.
struct FMissingCase
{
    const char* Label;
    bool bParent;
    bool bMesh;
    bool bMaster;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its label instead
// of the raw bytes of the struct.
void PrintTo(const FMissingCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

// Adds the parameter to the existing fixture, so Add, Master and the cleared snapshot list work
// here unchanged.
class TVKScratchAddWithNulls : public TVKScratchAddSkeletalMeshComponent,
                               public testing::WithParamInterface<FMissingCase>
{
};

TEST_P(TVKScratchAddWithNulls, LaterStepsStillRun)
{
    const FMissingCase& Case = GetParam();
    USceneComponent* Parent = Case.bParent ? Master : nullptr;
    USkeletalMesh* WithMesh = Case.bMesh ? Mesh : nullptr;
    USkeletalMeshComponent* WithMaster = Case.bMaster ? Master : nullptr;

    USkeletalMeshComponent::OperationObserver = &RecordOperation;
    USkeletalMeshComponent* Added = Add(FName("Hat"), WithMesh, Parent, WithMaster, FName("Worn"));
    USkeletalMeshComponent::OperationObserver = nullptr;
    ASSERT_NE(Added, nullptr);

    // Six in every case, including the one with nothing but the actor: a null argument does not
    // remove its step from the reports, it only leaves that step without effect.
    EXPECT_EQ(GSnapshots.size(), 6u);
    ExpectAddedComponent(Added, Actor, {WithMesh, Parent, FName("hand"), WithMaster, FName("Worn")});
    EXPECT_EQ(Actor->GetInstanceComponents().Num(), 1);
}

// The labels become the suffixes of the test names, so they must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nulls, TVKScratchAddWithNulls,
                         testing::Values(FMissingCase{"NoParent", false, true, true},
                                         FMissingCase{"NoMesh", true, false, true},
                                         FMissingCase{"NoMaster", true, true, false},
                                         FMissingCase{"NothingButTheActor", false, false, false}),
                         [](const testing::TestParamInfo<FMissingCase>& Info)
                         { return std::string(Info.param.Label); });

TEST_F(TVKScratchAddSkeletalMeshComponent, NullActorCreatesNothing)
{
    // Counted after the fixture has made its objects, so that any object created by the call, even
    // one left unattached, would change the number.
    const int32 LiveBefore = FUObjectArray::Get().GetNumLiveObjects();
    USkeletalMeshComponent::OperationObserver = &RecordOperation;
    EXPECT_EQ(Lib::AddSkeletalMeshComponent(nullptr, FName("Hat"), Mesh, Master, FName("hand"), Master,
                                            FName("Worn")),
              nullptr);
    USkeletalMeshComponent::OperationObserver = nullptr;
    EXPECT_TRUE(GSnapshots.empty());
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), LiveBefore);
    EXPECT_EQ(Actor->GetInstanceComponents().Num(), 0);
}

TEST_F(TVKScratchAddSkeletalMeshComponent, ActorOutsideAnyWorldGetsAnUnregisteredComponent)
{
    // Created with a null outer, so there is no world to register the component with. The other
    // steps are still expected to take effect.
    AActor* Loose = NewObject<AActor>(nullptr, AActor::StaticClass(), FName("LooseActor"));
    ASSERT_NE(Loose, nullptr);
    USkeletalMeshComponent* Added =
        Lib::AddSkeletalMeshComponent(Loose, FName("Hat"), Mesh, nullptr, NAME_None, nullptr, FName("Worn"));
    ExpectAddedComponent(Added, Loose, {Mesh, nullptr, NAME_None, nullptr, FName("Worn")});
    EXPECT_FALSE(Added->IsRegistered());
    Loose->Destroy();
}
} // namespace

namespace
{
// Stricter than ==: 0.0 and -0.0 differ here, and so does a last-bit rounding difference.
// Comparing member by member keeps any padding between the members out of the result.
bool SameBits(const FTransform& A, const FTransform& B)
{
    return std::memcmp(&A.Rotation, &B.Rotation, sizeof(FQuat)) == 0 &&
           std::memcmp(&A.Translation, &B.Translation, sizeof(FVector)) == 0 &&
           std::memcmp(&A.Scale3D, &B.Scale3D, sizeof(FVector)) == 0;
}
} // namespace

// Compares a deep chain bit for bit with the product worked out by hand, before and after the top
// moves. A recursive walk from the bottom would need about as many nested calls as there are
// links.
TEST_F(TVKScratchAddSkeletalMeshComponent, HundredThousandComponentsEachOnTheHandOfTheOneBefore)
{
    constexpr int32 Depth = 100000;
    // Turned, not scaled, so that the chain stays finite however deep it is.
    USkeletalMesh* Link = NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass(), FName("Link"));
    Link->GetRefSkeleton().AddBone(FName("root"), INDEX_NONE,
                                   FTransform(FRotator(0.0, 0.7, 0.0).Quaternion(), FVector(0.5, 0.0, 0.0)));
    // The hand's parent is bone 0, the root added just before, so the order of the two AddBone
    // calls matters.
    Link->GetRefSkeleton().AddBone(
        FName("hand"), 0, FTransform(FRotator(0.3, 0.0, -0.2).Quaternion(), FVector(0.0, 1.25, 0.1)));
    Master->SetRelativeLocation(FVector(3.0, -2.0, 1.0));
    std::vector<USkeletalMeshComponent*> Chain{Master};
    // One more than Depth, because the master sits in front of the links.
    Chain.reserve(Depth + 1);
    for (int32 Index = 0; Index < Depth; ++Index)
    {
        Chain.push_back(Lib::AddSkeletalMeshComponent(Actor, FName("Link"), Link, Chain.back(), FName("hand"),
                                                      nullptr, FName("Link")));
        // The last element is the new link and the one before it is its parent. For the first
        // link, the size is 2 and the parent is element 0, the master.
        ASSERT_EQ(Chain.back()->GetAttachParent(), Chain[Chain.size() - 2]);
    }
    Chain[1]->SetSkeletalMesh(Mesh); // one link holds its child on the three-bone mesh's hand

    // By hand, in the order of the old walk up the chain: each level's relative transform times
    // (the parent's hand in component space times the parent's world transform).
    const auto ByHand = [&Chain]
    {
        // The top has no parent, so its relative transform is its world transform.
        FTransform World = Chain.front()->GetRelativeTransform();
        for (size_t Index = 1; Index < Chain.size(); ++Index)
        {
            const FTransform Hand = Lib::GetComponentSpaceTransformRefPose(Chain[Index - 1], FName("hand"));
            // The brackets matter: Hand * World comes first. Floating-point products are not
            // associative, so another grouping could differ in the last bits and fail SameBits.
            World = Chain[Index]->GetRelativeTransform() * (Hand * World);
        }
        return World;
    };
    USkeletalMeshComponent* Bottom = Chain.back();
    EXPECT_TRUE(SameBits(Bottom->GetComponentTransform(), ByHand()));
    // Only the top is turned, yet the bottom must follow at once. ByHand holds the chain by
    // reference and recomputes everything, so it gives the new expected value.
    Master->SetRelativeRotation(FRotator(10.0, 20.0, 30.0));
    EXPECT_TRUE(SameBits(Bottom->GetComponentTransform(), ByHand()));
    // The socket adds one more product on the left: the bone in component space first, then the
    // component's world transform.
    EXPECT_TRUE(SameBits(Bottom->GetSocketTransform(FName("hand")),
                         Lib::GetComponentSpaceTransformRefPose(Bottom, FName("hand")) * ByHand()));

    const int32 Listed = Actor->GetInstanceComponents().Num();
    EXPECT_EQ(Listed, Depth);
    Actor->Destroy();
    // 100000 links, the master and the actor make 100002. The Link and Mesh assets are not in that
    // count.
    EXPECT_EQ(CollectGarbage(), Depth + 2) << "the chain, the master and the actor";
}
