#include "Engine/ReferenceSkeleton.h"

#include <gtest/gtest.h>

namespace
{
FTransform At(double X)
{
    return FTransform(FQuat::Identity, FVector(X, 0.0, 0.0));
}
} // namespace

TEST(ReferenceSkeleton, AddBoneAcceptsOnlyNewNamesUnderEarlierParents)
{
    FReferenceSkeleton Skeleton;
    EXPECT_TRUE(Skeleton.AddBone(FName("root"), INDEX_NONE, At(1.0)));
    EXPECT_TRUE(Skeleton.AddBone(FName("spine"), 0, At(2.0)));

    struct FRefused
    {
        const char* Name;
        int32 Parent;
    };
    for (const FRefused& Case : {FRefused{"None", INDEX_NONE}, FRefused{"", 0}, FRefused{"spine", 0},
                                 FRefused{"self", 2}, FRefused{"later", 5}, FRefused{"below", -2}})
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_FALSE(Skeleton.AddBone(FName(Case.Name), Case.Parent, At(9.0)));
    }
    ASSERT_EQ(Skeleton.GetNum(), 2);
    EXPECT_EQ(Skeleton.GetRefBonePose().Num(), 2);

    EXPECT_EQ(Skeleton.FindBoneIndex(FName("spine")), 1);
    EXPECT_EQ(Skeleton.FindBoneIndex(FName("Spine")), INDEX_NONE) << "names are case-sensitive";
    EXPECT_EQ(Skeleton.FindBoneIndex(NAME_None), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(0), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(1), 0);
    EXPECT_EQ(Skeleton.GetParentIndex(2), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(-1), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetRefBonePose()[1], At(2.0));
    EXPECT_EQ(Skeleton.GetRefBoneInfo()[1].Name, FName("spine"));
}
