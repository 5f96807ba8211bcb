/*
 * Checks USkeletalMeshComponent: bone lookup by name, socket transforms derived from the current
 * pose, the weak link to a master pose component, and the static observer that reports operations.
 * The fixture spawns an actor and builds a mesh with a chain of three bones, but leaves the mesh
 * off the component so that each test decides when to set it. The observer test records into a
 * list that outlives a test, so it clears the list first and removes the observer before it ends.
 */
#include "EngineTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "UObject/WeakObjectPtr.h"

#include <gmock/gmock.h>

#include <string>

using ::testing::ElementsAre;

namespace
{
class SkeletalMeshComponentTest : public FWorldTest
{
protected:
    void SetUp() override
    {
        FWorldTest::SetUp();
        Actor = World->SpawnActor<AActor>();
        Mesh = NewObject<USkeletalMesh>(Actor);
        FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
        // Each bone is placed relative to its parent, named by index. Adding up the chain puts
        // hand at (5, 0, 1 + 10) = (5, 0, 11) in component space, the base of the socket numbers
        // below.
        Skeleton.AddBone(FName("root"), INDEX_NONE, FTransform(FQuat::Identity, FVector(0.0, 0.0, 1.0)));
        Skeleton.AddBone(FName("spine"), 0, FTransform(FQuat::Identity, FVector(0.0, 0.0, 10.0)));
        Skeleton.AddBone(FName("hand"), 1, FTransform(FQuat::Identity, FVector(5.0, 0.0, 0.0)));
        Component = NewObject<USkeletalMeshComponent>(Actor);
    }

    AActor* Actor = nullptr;
    USkeletalMesh* Mesh = nullptr;
    USkeletalMeshComponent* Component = nullptr;
};

// What the observer saw, with the number of tags the component had at that moment.
std::vector<std::string>& Observed()
{
    static std::vector<std::string> Calls;
    return Calls;
}
void Observe(const USkeletalMeshComponent* Component, const char* Operation)
{
    Observed().push_back(std::string(Operation) + "/" + std::to_string(Component->ComponentTags.Num()));
}
} // namespace

TEST_F(SkeletalMeshComponentTest, GetBoneIndexIsMinusOneForNoneNoMeshAndUnknownBones)
{
    EXPECT_EQ(Component->GetBoneIndex(FName("hand")), INDEX_NONE) << "no mesh yet";
    Component->SetSkeletalMesh(Mesh);
    EXPECT_EQ(Component->GetBoneIndex(NAME_None), INDEX_NONE);
    EXPECT_EQ(Component->GetBoneIndex(FName("tail")), INDEX_NONE);
    EXPECT_EQ(Component->GetBoneIndex(FName("root")), 0);
    EXPECT_EQ(Component->GetBoneIndex(FName("hand")), 2);
    EXPECT_TRUE(Component->DoesSocketExist(FName("hand")));
    EXPECT_FALSE(Component->DoesSocketExist(NAME_None));
    Component->SetSkeletalMesh(nullptr);
    EXPECT_EQ(Component->GetBoneIndex(FName("hand")), INDEX_NONE);
    // Dropping the mesh also empties the pose, so no transforms of the old skeleton stay behind.
    EXPECT_TRUE(Component->GetBoneSpaceTransforms().IsEmpty());
}

TEST_F(SkeletalMeshComponentTest, SocketsFollowTheCurrentPoseOfTheirBone)
{
    Component->SetSkeletalMesh(Mesh);
    EXPECT_EQ(Component->GetBoneSpaceTransforms(), Mesh->GetRefSkeleton().GetRefBonePose());
    Component->SetRelativeLocation(FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Component->GetSocketTransform(FName("hand")).GetTranslation(), FVector(105.0, 0.0, 11.0));
    // An unknown socket name falls back to the component's own transform.
    EXPECT_EQ(Component->GetSocketTransform(FName("tail")), Component->GetComponentTransform());

    TArray<FTransform> Pose = Component->GetBoneSpaceTransforms();
    // Moving spine from 10 to 20 must carry its child along: hand rises from 1 + 10 = 11 to 1 + 20
    // = 21.
    Pose[1].SetTranslation(FVector(0.0, 0.0, 20.0));
    Component->SetBoneSpaceTransforms(Pose);
    EXPECT_EQ(Component->GetSocketTransform(FName("hand")).GetTranslation(), FVector(105.0, 0.0, 21.0));

    USceneComponent* Held = NewObject<USceneComponent>(Actor);
    // SnapToTarget must discard this offset, or Held would not land exactly on the socket.
    Held->SetRelativeLocation(FVector(7.0, 7.0, 7.0));
    ASSERT_TRUE(Held->AttachToComponent(
        Component, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, false), FName("hand")));
    EXPECT_EQ(Held->GetComponentLocation(), FVector(105.0, 0.0, 21.0));
}

TEST_F(SkeletalMeshComponentTest, MasterPoseIsWeakAndClearedByNullOrItself)
{
    USkeletalMeshComponent* Master = NewObject<USkeletalMeshComponent>(Actor);
    Component->SetMasterPoseComponent(Master);
    EXPECT_EQ(Component->MasterPoseComponent.Get(), Master);
    Component->SetMasterPoseComponent(Component);
    EXPECT_EQ(Component->MasterPoseComponent.Get(), nullptr);
    Component->SetMasterPoseComponent(Master, true);
    Master->DestroyComponent();
    EXPECT_EQ(Component->MasterPoseComponent.Get(), nullptr);
    // After the destroy, Get() is already null, so IsStale() is what shows that setting null
    // really resets the weak pointer.
    Component->SetMasterPoseComponent(nullptr);
    EXPECT_FALSE(Component->MasterPoseComponent.IsStale());
}

TEST_F(SkeletalMeshComponentTest, ObserverSeesEachOperationInOrder)
{
    Observed().clear();
    // The observer is static and so shared by every component; it must be null again before the
    // test ends.
    USkeletalMeshComponent::OperationObserver = &Observe;
    Component->RegisterComponent();
    Component->SetSkeletalMesh(Mesh);
    Actor->AddInstanceComponent(Component);
    Component->AttachToComponent(nullptr, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, false));
    Component->SetMasterPoseComponent(nullptr);
    Component->BindClothToMasterPoseComponent();
    Component->ComponentTags.Add(FName("Tag"));
    NewObject<USceneComponent>(Actor)->RegisterComponent(); // not a skeletal mesh component
    USkeletalMeshComponent::OperationObserver = nullptr;
    // Runs with no observer set: it must work and add no record.
    Component->SetSkeletalMesh(nullptr);

    EXPECT_THAT(Observed(), ElementsAre("RegisterComponent/0", "SetSkeletalMesh/0", "AddInstanceComponent/0",
                                        "AttachToComponent/0", "SetMasterPoseComponent/0",
                                        "BindClothToMasterPoseComponent/0"));
}
