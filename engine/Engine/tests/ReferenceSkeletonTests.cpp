/*
 * Checks the rules of a bone list in which each bone has a unique name and a parent that was added
 * before it. The tests add bones, look them up by name and compare indices, then copy and move
 * whole skeletons to see that the name lookup travels with the bones. No world or engine object is
 * involved.
 */
#include "Engine/ReferenceSkeleton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Different X values make poses distinguishable, so a pose stored under the wrong bone shows up.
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
    // Two bones exist, so the next would get index 2. Parent 2 would thus be the bone itself, 5 is
    // not there yet, and -2 is refused although INDEX_NONE, which is -1, marks a root. "spine" has
    // a valid parent but a name already taken.
    for (const FRefused& Case : {FRefused{"None", INDEX_NONE}, FRefused{"", 0}, FRefused{"spine", 0},
                                 FRefused{"self", 2}, FRefused{"later", 5}, FRefused{"below", -2}})
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_FALSE(Skeleton.AddBone(FName(Case.Name), Case.Parent, At(9.0)));
    }
    // A refused bone must leave the bone list and the pose equally long, since both are read with
    // the same index.
    ASSERT_EQ(Skeleton.GetNum(), 2);
    EXPECT_EQ(Skeleton.GetRefBonePose().Num(), 2);

    EXPECT_EQ(Skeleton.FindBoneIndex(FName("spine")), 1);
    EXPECT_EQ(Skeleton.FindBoneIndex(FName("Spine")), INDEX_NONE) << "names are case-sensitive";
    EXPECT_EQ(Skeleton.FindBoneIndex(NAME_None), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(0), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(1), 0);
    // Indices outside the list give the same answer as a root, so INDEX_NONE alone does not prove
    // that the bone exists.
    EXPECT_EQ(Skeleton.GetParentIndex(2), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetParentIndex(-1), INDEX_NONE);
    EXPECT_EQ(Skeleton.GetRefBonePose()[1], At(2.0));
    EXPECT_EQ(Skeleton.GetRefBoneInfo()[1].Name, FName("spine"));
}

TEST(ReferenceSkeleton, ManyBonesAreFoundByNameAndNoNameTwice)
{
    constexpr int32 NumBones = 2000;
    FReferenceSkeleton Skeleton;
    for (int32 Bone = 0; Bone < NumBones; ++Bone)
    {
        // Bone 0 gets parent -1, which is INDEX_NONE, and bone 5 hangs below bone 4, giving one
        // chain 2000 deep. A failure stops the test because the next bone needs this one as its
        // parent.
        ASSERT_TRUE(Skeleton.AddBone(FName("b" + std::to_string(Bone)), Bone - 1, At(Bone)));
    }
    for (int32 Bone = 0; Bone < NumBones; Bone += 7)
    {
        const FName Name("b" + std::to_string(Bone));
        EXPECT_EQ(Skeleton.FindBoneIndex(Name), Bone);
        // A root parent is acceptable in itself, so only the repeated name can cause the refusal.
        EXPECT_FALSE(Skeleton.AddBone(Name, INDEX_NONE, At(-1.0))) << "an earlier name, at any depth";
    }
    EXPECT_EQ(Skeleton.GetNum(), NumBones);
    EXPECT_EQ(Skeleton.FindBoneIndex(FName("b" + std::to_string(NumBones))), INDEX_NONE);

    // A copy keeps its own index: bones added to it are unknown to the original.
    FReferenceSkeleton Copy = Skeleton;
    ASSERT_TRUE(Copy.AddBone(FName("extra"), 0, At(0.0)));
    EXPECT_EQ(Copy.FindBoneIndex(FName("extra")), NumBones);
    EXPECT_EQ(Skeleton.FindBoneIndex(FName("extra")), INDEX_NONE);
    EXPECT_EQ(Copy.FindBoneIndex(FName("b5")), 5);
}

// Every way a skeleton gets another's bones takes their names along; a moved-from one is empty.
TEST(ReferenceSkeleton, AssignedAndMovedSkeletonsFindTheirBonesByName)
{
    // The trial bone goes into a temporary copy, so the skeleton under test keeps its two bones
    // for later steps. Refusing "root" shows that the taken names came along.
    const auto Expect = [](const FReferenceSkeleton& Skeleton, const char* How)
    {
        EXPECT_EQ(Skeleton.GetNum(), 2) << How;
        EXPECT_EQ(Skeleton.FindBoneIndex(FName("spine")), 1) << How;
        EXPECT_FALSE(FReferenceSkeleton(Skeleton).AddBone(FName("root"), INDEX_NONE, At(0.0))) << How;
    };
    // Adding "spine" again succeeds only if the old name was forgotten along with its bone. It
    // leaves the skeleton with one bone, so this check comes last for each moved-from object.
    const auto ExpectEmpty = [](FReferenceSkeleton& Skeleton, const char* How)
    {
        EXPECT_EQ(Skeleton.GetNum(), 0) << How;
        EXPECT_EQ(Skeleton.FindBoneIndex(FName("spine")), INDEX_NONE) << How;
        EXPECT_TRUE(Skeleton.AddBone(FName("spine"), INDEX_NONE, At(0.0))) << How;
    };
    FReferenceSkeleton Source;
    ASSERT_TRUE(Source.AddBone(FName("root"), INDEX_NONE, At(0.0)));
    ASSERT_TRUE(Source.AddBone(FName("spine"), 0, At(1.0)));

    FReferenceSkeleton Assigned;
    // The target starts with a bone of its own, so leftovers in its name lookup would be noticed
    // after the assignment.
    ASSERT_TRUE(Assigned.AddBone(FName("other"), INDEX_NONE, At(0.0)));
    Assigned = Source;
    Expect(Assigned, "copy-assigned");
    EXPECT_EQ(Assigned.FindBoneIndex(FName("other")), INDEX_NONE) << "the old bones are gone";

    FReferenceSkeleton Moved(std::move(Assigned));
    Expect(Moved, "move-constructed");
    ExpectEmpty(Assigned, "moved from by construction");

    FReferenceSkeleton MoveAssigned;
    MoveAssigned = std::move(Moved);
    Expect(MoveAssigned, "move-assigned");
    ExpectEmpty(Moved, "moved from by assignment");
}
