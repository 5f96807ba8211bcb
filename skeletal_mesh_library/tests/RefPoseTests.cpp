/*
 * Checks that a bone's transform in component space is composed from the mesh's reference
 * skeleton, from the bone up to the root. The fixture supplies a mesh with a root, a spine and a
 * hand, and each test asks for bones by name through the test-access struct. Exact comparisons pin
 * down the order of the products, while tolerant ones check the hand-worked positions. The
 * remaining tests cover mirrored scales, lookups that find nothing, and independence from the
 * animated pose.
 */
#include "TVKScratchBPFuncLibTestAccess.h"
#include "TVKScratchWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;

class TVKScratchRefPose : public FTVKScratchWorldFixture
{
};

// The root has no parent, so no product is involved and the result must equal the stored pose
// exactly.
TEST_F(TVKScratchRefPose, RootIsItsLocalPose)
{
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mesh);
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, FName("root")), RootPose);
}

TEST_F(TVKScratchRefPose, ChildIsItsLocalPoseThenItsParents)
{
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mesh);

    const FTransform Spine = Lib::GetComponentSpaceTransformRefPose(Component, FName("spine"));
    EXPECT_EQ(Spine, SpinePose * RootPose);
    // The spine's offset (1, 0, 0) turned a quarter about z, then moved 10 along x.
    EXPECT_TRUE(Spine.GetTranslation().Equals(FVector(10.0, 1.0, 0.0), 1e-12));
    EXPECT_EQ(Spine.GetScale3D(), FVector(2.0, 2.0, 2.0));

    // Nearest bone first: ((hand * spine) * root), not hand * (spine * root).
    const FTransform Hand = Lib::GetComponentSpaceTransformRefPose(Component, FName("hand"));
    // Exact equality tells the two groupings apart wherever their rounding differs, which a
    // tolerance would hide.
    EXPECT_EQ(Hand, (HandPose * SpinePose) * RootPose);
    // (0, 1, 0) scaled by the spine's 2 and turned to (-2, 0, 0), on top of the spine at (10, 1, 0).
    EXPECT_TRUE(Hand.GetTranslation().Equals(FVector(8.0, 1.0, 0.0), 1e-12));
    // Turned about x, then about z: R_root * R_hand.
    EXPECT_TRUE(Hand.GetRotation().Equals(RootPose.GetRotation() * HandPose.GetRotation(), 1e-15));
}

TEST_F(TVKScratchRefPose, NegativeScalesGoThroughTheEngineProduct)
{
    USkeletalMesh* Mirrored =
        NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass(), FName("Mirrored"));
    // A quarter turn about z, since z and w are equal, with the z axis mirrored and stretched by
    // 3. The limb mirrors x, so both levels carry a negative scale.
    const FTransform Root(FQuat(0.0, 0.0, RootHalf, RootHalf), FVector(10.0, 0.0, 0.0),
                          FVector(1.0, 1.0, -3.0));
    const FTransform Limb(FQuat::Identity, FVector(1.0, 2.0, 3.0), FVector(-1.0, 1.0, 1.0));
    ASSERT_TRUE(Mirrored->GetRefSkeleton().AddBone(FName("root"), INDEX_NONE, Root));
    // Index 0 refers to the root, which therefore has to be added first.
    ASSERT_TRUE(Mirrored->GetRefSkeleton().AddBone(FName("limb"), 0, Limb));
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mirrored);

    const FTransform Result = Lib::GetComponentSpaceTransformRefPose(Component, FName("limb"));
    EXPECT_EQ(Result, Limb * Root);
    // The scales multiply per component: (-1 * 1, 1 * 1, 1 * -3).
    EXPECT_EQ(Result.GetScale3D(), FVector(-1.0, 1.0, -3.0));
    // The limb's frame, mapped through the root, lands where the composed transform puts it.
    for (const FVector& Point : {FVector(0.0, 0.0, 0.0), FVector(1.0, 0.0, 0.0), FVector(0.0, -2.0, 5.0)})
    {
        // For the origin, the limb gives (1, 2, 3). The root scales that to (1, 2, -9), turns it
        // to (-2, 1, -9) and moves it to (8, 1, -9).
        const FVector Expected = Root.TransformPosition(Limb.TransformPosition(Point));
        EXPECT_TRUE(Result.TransformPosition(Point).Equals(Expected, 1e-9))
            << Point.X << ", " << Point.Y << ", " << Point.Z;
    }
}

TEST_F(TVKScratchRefPose, IdentityWhenThereIsNoBoneToRead)
{
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mesh);
    // Has no mesh, and so no skeleton to search, unlike Component, where only the name lookup
    // fails.
    USkeletalMeshComponent* Bare = MakeMeshComponent("Bare", nullptr);

    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(nullptr, FName("root")), FTransform::Identity);
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Bare, FName("root")), FTransform::Identity);
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, NAME_None), FTransform::Identity);
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, FName("tail")), FTransform::Identity);
    // Names are case-sensitive.
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, FName("Root")), FTransform::Identity);
}

TEST_F(TVKScratchRefPose, AnimatedPoseIsNeverRead)
{
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mesh);
    const FTransform Before = Lib::GetComponentSpaceTransformRefPose(Component, FName("hand"));

    const FTransform Posed(FQuat(0.5, 0.5, 0.5, 0.5), FVector(-4.0, 7.0, 1.0), FVector(3.0, 3.0, 3.0));
    // One transform for each of the three bones, all far from the reference pose, so reading any
    // of them would change the result.
    Component->SetBoneSpaceTransforms({Posed, Posed, Posed});
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, FName("hand")), Before);

    // With no animated transforms at all the answer stays the same, so the lookup does not depend
    // on that array's size either.
    Component->SetBoneSpaceTransforms({});
    EXPECT_EQ(Lib::GetComponentSpaceTransformRefPose(Component, FName("hand")), Before);
}
} // namespace
