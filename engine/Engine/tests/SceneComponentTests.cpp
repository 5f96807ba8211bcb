/*
 * Exercises scene components in a live world: when a new rotation is stored, how attachment rules
 * turn into transforms, what becomes of children when their parent goes, and which velocity is
 * reported. The larger half compares world transforms with WalkedWorld, which recomputes them from
 * the top of the chain without using any world transform the components report.
 * SceneComponentChain builds a mixed chain, an FChangeCase alters it, and the levels still valid
 * are then compared bit for bit. Two large tests put very deep and very wide hierarchies through
 * the same operations.
 */
#include "EngineTestSupport.h"

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using SceneComponentTest = FWorldTest;

// Current is set first and New second; bStored tells whether New must replace Current or be
// dropped.
struct FRotationCase
{
    const char* Name;
    FRotator Current;
    FRotator New;
    bool bStored;
};

using SceneComponentRotation = TWorldCaseTest<FRotationCase>;

TEST_P(SceneComponentRotation, SetRelativeRotationIgnoresChangesWithinTolerance)
{
    const FRotationCase& Case = GetParam();
    USceneComponent* Component = NewObject<USceneComponent>(World->SpawnActor<AActor>());
    Component->SetRelativeRotation(Case.Current);
    // The first call passes through the same tolerance check, so the starting value is confirmed
    // before anything is concluded from the second.
    ASSERT_EQ(Component->GetRelativeRotation(), Case.Current);

    FHitResult Hit;
    Component->SetRelativeRotation(Case.New, false, &Hit, ETeleportType::None);
    // The comparison is exact, so a rotation that was stored in a wrapped or rounded form fails as
    // well.
    EXPECT_EQ(Component->GetRelativeRotation(), Case.bStored ? Case.New : Case.Current);
    // Without a parent the world rotation is the relative one, bit for bit.
    EXPECT_EQ(Component->GetComponentRotation(), Component->GetRelativeRotation());
}

// The tolerance is the single-precision 1e-4 widened to double.
constexpr double Tolerance = double(1e-4f);

// A difference equal to the tolerance is still no change, while the next double above it is
// stored. Differences are measured as angles: 180 and -179.99995 lie 359.99995 apart as numbers
// but only 0.00005 as directions, so nothing is stored, and a turn of 360 counts as zero. Yaw
// 20.0002 is about twice the tolerance away from 20, which is enough. One axis beyond the limit
// stores the whole rotator as given, so 400 and -725.5 come back unwrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneComponentRotation,
    ::testing::ValuesIn(std::vector<FRotationCase>{
        {"SameRotation", {10.0, 20.0, 30.0}, {10.0, 20.0, 30.0}, false},
        {"PitchAtTolerance", {0.0, 20.0, 30.0}, {Tolerance, 20.0, 30.0}, false},
        {"PitchJustBeyondTolerance", {0.0, 20.0, 30.0}, {std::nextafter(Tolerance, 1.0), 20.0, 30.0}, true},
        {"YawBeyondTolerance", {10.0, 20.0, 30.0}, {10.0, 20.0002, 30.0}, true},
        {"RollBelowToleranceNegative", {10.0, 20.0, 30.0}, {10.0, 20.0, 29.99995}, false},
        {"FullTurnCountsAsNoChange", {0.0, 0.0, 0.0}, {0.0, 360.0, 0.0}, false},
        {"AcrossTheHalfTurn", {0.0, 180.0, 0.0}, {0.0, -179.99995, 0.0}, false},
        {"StoredExactlyNotNormalised", {0.0, 0.0, 0.0}, {0.0, 400.0, -725.5}, true},
        {"LeanPitchKeepsYawAndRoll", {0.0, -90.0, 0.0}, {-12.5f, -90.0, 0.0}, true},
    }),
    FCaseName());

TEST_F(SceneComponentTest, AttachToANullOrCyclicParentAttachesNothing)
{
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Parent = NewObject<USceneComponent>(Actor);
    USceneComponent* Child = NewObject<USceneComponent>(Actor);
    // A location other than zero makes a wrongly applied snap visible after the refused
    // attachment.
    Child->SetRelativeLocation(FVector(1.0, 2.0, 3.0));
    const FAttachmentTransformRules Snap(EAttachmentRule::SnapToTarget, false);

    EXPECT_FALSE(Child->AttachToComponent(nullptr, Snap, FName("Socket")));
    EXPECT_EQ(Child->GetAttachParent(), nullptr);
    EXPECT_EQ(Child->GetAttachSocketName(), NAME_None);
    EXPECT_EQ(Child->GetRelativeLocation(), FVector(1.0, 2.0, 3.0)) << "a refused attachment changes nothing";

    // A component is refused as its own parent, the shortest possible cycle.
    EXPECT_FALSE(Child->AttachToComponent(Child, Snap));
    ASSERT_TRUE(Child->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_FALSE(Parent->AttachToComponent(Child, Snap)) << "would make a cycle";
    EXPECT_EQ(Parent->GetAttachParent(), nullptr);
    // A count of one shows that the refused attempts left no extra entry behind.
    ASSERT_EQ(Parent->GetAttachChildren().Num(), 1);
    EXPECT_EQ(Parent->GetAttachChildren()[0], Child);
}

// Each part of the transform has its own rule, so a row can mix them.
struct FAttachRuleCase
{
    const char* Name;
    EAttachmentRule Location;
    EAttachmentRule Rotation;
    EAttachmentRule Scale;
};

using SceneComponentAttachRules = TWorldCaseTest<FAttachRuleCase>;

TEST_P(SceneComponentAttachRules, EachPartFollowsItsRule)
{
    const FAttachRuleCase& Case = GetParam();
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Parent = NewObject<USceneComponent>(Actor);
    // The parent is moved, turned and scaled, so that keeping the relative value and keeping the
    // world value give different results for each part.
    Parent->SetRelativeLocation(FVector(100.0, 0.0, 0.0));
    Parent->SetRelativeRotation(FRotator(0.0, 90.0, 0.0));
    Parent->SetRelativeScale3D(FVector(2.0));
    USceneComponent* Child = NewObject<USceneComponent>(Actor);
    const FVector Location(1.0, 2.0, 3.0);
    const FRotator Rotation(10.0, 20.0, 30.0);
    const FVector Scale(3.0);
    Child->SetRelativeLocation(Location);
    Child->SetRelativeRotation(Rotation);
    Child->SetRelativeScale3D(Scale);
    // Taken while the child has no parent, so it is built from the child's relative values alone.
    const FTransform OldWorld = Child->GetComponentTransform();

    ASSERT_TRUE(Child->AttachToComponent(
        Parent, FAttachmentTransformRules(Case.Location, Case.Rotation, Case.Scale, false)));
    EXPECT_EQ(Child->GetAttachParent(), Parent);
    const FTransform NewWorld = Child->GetComponentTransform();

    switch (Case.Location)
    {
    case EAttachmentRule::KeepRelative:
        EXPECT_EQ(Child->GetRelativeLocation(), Location);
        break;
    case EAttachmentRule::KeepWorld:
        // Keeping the world location means working back through the parent's rotation and scale,
        // which rounds; hence a tolerance instead of equality.
        EXPECT_TRUE(NewWorld.GetTranslation().Equals(OldWorld.GetTranslation(), 1e-9));
        break;
    case EAttachmentRule::SnapToTarget:
        EXPECT_EQ(Child->GetRelativeLocation(), FVector::ZeroVector);
        EXPECT_EQ(NewWorld.GetTranslation(), Parent->GetComponentLocation());
        break;
    }
    switch (Case.Rotation)
    {
    case EAttachmentRule::KeepRelative:
        EXPECT_EQ(Child->GetRelativeRotation(), Rotation);
        break;
    case EAttachmentRule::KeepWorld:
        EXPECT_TRUE(NewWorld.GetRotation().Equals(OldWorld.GetRotation(), 1e-9));
        break;
    case EAttachmentRule::SnapToTarget:
        EXPECT_EQ(Child->GetRelativeRotation(), FRotator::ZeroRotator);
        break;
    }
    switch (Case.Scale)
    {
    case EAttachmentRule::KeepRelative:
        EXPECT_EQ(Child->GetRelativeScale3D(), Scale);
        break;
    case EAttachmentRule::KeepWorld:
        // Equality works here because the numbers are exact in binary: a world scale of 3 under a
        // parent scale of 2 needs a relative 1.5, and 1.5 times 2 is 3 again.
        EXPECT_EQ(NewWorld.GetScale3D(), OldWorld.GetScale3D());
        break;
    case EAttachmentRule::SnapToTarget:
        EXPECT_EQ(Child->GetRelativeScale3D(), FVector::OneVector);
        // A snapped child has relative scale 1, so its world scale is the parent's 2.
        EXPECT_EQ(NewWorld.GetScale3D(), FVector(2.0));
        break;
    }
}

// The first three rows use one rule throughout. The last two give location, rotation and scale
// three different rules, which catches a rule applied to the wrong part.
INSTANTIATE_TEST_SUITE_P(Cases, SceneComponentAttachRules,
                         ::testing::ValuesIn(std::vector<FAttachRuleCase>{
                             {"SnapAll", EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget,
                              EAttachmentRule::SnapToTarget},
                             {"KeepRelativeAll", EAttachmentRule::KeepRelative, EAttachmentRule::KeepRelative,
                              EAttachmentRule::KeepRelative},
                             {"KeepWorldAll", EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld,
                              EAttachmentRule::KeepWorld},
                             {"SnapLocationOnly", EAttachmentRule::SnapToTarget,
                              EAttachmentRule::KeepRelative, EAttachmentRule::KeepWorld},
                             {"SnapRotationOnly", EAttachmentRule::KeepWorld, EAttachmentRule::SnapToTarget,
                              EAttachmentRule::KeepRelative},
                         }),
                         FCaseName());

TEST_F(SceneComponentTest, DestroyedParentDetachesOrPromotesItsChildren)
{
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Root = NewObject<USceneComponent>(Actor);
    USceneComponent* Middle = NewObject<USceneComponent>(Actor);
    USceneComponent* Leaf = NewObject<USceneComponent>(Actor);
    // Middle's socket name is set so that the promoted child can be seen to take it over.
    Middle->SetupAttachment(Root, FName("Socket"));
    Middle->SetRelativeLocation(FVector(10.0, 0.0, 0.0));
    Leaf->SetupAttachment(Middle);
    Leaf->SetRelativeLocation(FVector(1.0, 0.0, 0.0));

    // Passing true promotes the children. Leaf moves up to Root and keeps its world place: 10 from
    // Middle plus its own 1 gives 11.
    Middle->DestroyComponent(true);
    EXPECT_EQ(Leaf->GetAttachParent(), Root);
    EXPECT_EQ(Leaf->GetAttachSocketName(), FName("Socket"));
    EXPECT_EQ(Leaf->GetComponentLocation(), FVector(11.0, 0.0, 0.0));
    ASSERT_EQ(Root->GetAttachChildren().Num(), 1);
    EXPECT_EQ(Root->GetAttachChildren()[0], Leaf);

    // Without the argument the children are detached instead, and Leaf becomes a root at the same
    // 11.
    Root->DestroyComponent();
    EXPECT_EQ(Leaf->GetAttachParent(), nullptr);
    EXPECT_EQ(Leaf->GetComponentLocation(), FVector(11.0, 0.0, 0.0)) << "detached where it was";
}

TEST_F(SceneComponentTest, VelocityIsThePhysicsOneOnlyWhileSimulating)
{
    USceneComponent* Component = NewObject<USceneComponent>(World->SpawnActor<AActor>());
    Component->ComponentVelocity = FVector(1.0, 0.0, 0.0);
    // Both velocities are set before simulation starts, on different axes, so switching the flag
    // alone decides which one is returned.
    Component->SetPhysicsLinearVelocity(FVector(0.0, 2.0, 0.0));
    EXPECT_EQ(Component->GetComponentVelocity(), FVector(1.0, 0.0, 0.0));
    Component->SetSimulatePhysics(true);
    EXPECT_EQ(Component->GetComponentVelocity(), FVector(0.0, 2.0, 0.0));
}

namespace
{
// Whether two transforms hold the same bits, signed zeros and NaNs included.
bool SameBits(const FTransform& A, const FTransform& B)
{
    // The ten parts are copied into plain arrays so that memcmp sees only the doubles and no
    // padding. It also tells 0.0 from -0.0, which == would call equal. Both arrays must list the
    // parts in the same order.
    const double PartsA[] = {A.Rotation.X,    A.Rotation.Y,    A.Rotation.Z, A.Rotation.W, A.Translation.X,
                             A.Translation.Y, A.Translation.Z, A.Scale3D.X,  A.Scale3D.Y,  A.Scale3D.Z};
    const double PartsB[] = {B.Rotation.X,    B.Rotation.Y,    B.Rotation.Z, B.Rotation.W, B.Translation.X,
                             B.Translation.Y, B.Translation.Z, B.Scale3D.X,  B.Scale3D.Y,  B.Scale3D.Z};
    return std::memcmp(PartsA, PartsB, sizeof(PartsA)) == 0;
}

// The world transform as the engine used to make it, by hand and with nothing kept: from the top
// of the chain down, each level's relative transform times its parent's socket transform, where a
// bone socket is the bone's component-space transform (its pose times each ancestor's) times the
// parent's world transform.
FTransform WalkedWorld(const USceneComponent* Component)
{
    // The chain is gathered in a vector instead of by recursion, so its depth is not limited by
    // the stack. Component must not be null, since the last entry is read without a check.
    std::vector<const USceneComponent*> Chain;
    for (const USceneComponent* Level = Component; Level; Level = Level->GetAttachParent())
    {
        Chain.push_back(Level);
    }
    FTransform World = Chain.back()->GetRelativeTransform();
    // The top sits at the back and is already in World, so the loop starts one below it. With
    // three entries it visits indices 1 and 0; with one entry it does not run, and the relative
    // transform is the result.
    for (size_t Index = Chain.size() - 1; Index-- > 0;)
    {
        const USceneComponent* Child = Chain[Index];
        FTransform Socket = World;
        const auto* Mesh = Cast<USkeletalMeshComponent>(Chain[Index + 1]);
        // A parent that is no skeletal mesh, or a socket that names no bone, leaves Socket at the
        // parent's own world transform.
        if (const int32 Bone = Mesh ? Mesh->GetBoneIndex(Child->GetAttachSocketName()) : INDEX_NONE;
            Bone != INDEX_NONE)
        {
            const FReferenceSkeleton& Skeleton = Mesh->SkeletalMesh.Get()->GetRefSkeleton();
            // The component's pose counts only when it has one transform for each bone of the
            // skeleton. With one transform for three bones, the reference pose is used instead.
            const TArray<FTransform>& Pose = Mesh->GetBoneSpaceTransforms().Num() == Skeleton.GetNum()
                                                 ? Mesh->GetBoneSpaceTransforms()
                                                 : Skeleton.GetRefBonePose();
            FTransform InComponent = Pose[Bone];
            for (int32 Parent = Skeleton.GetParentIndex(Bone); Parent != INDEX_NONE;
                 Parent = Skeleton.GetParentIndex(Parent))
            {
                // The product grows from the bone towards the root: for "hand" it is pose 2 times
                // pose 1, then times pose 0. Rounding depends on this grouping, so another
                // grouping of the same factors could differ in the last bits and fail SameBits.
                InComponent = InComponent * Pose[Parent];
            }
            Socket = InComponent * World;
        }
        World = Child->GetRelativeTransform() * Socket;
    }
    return World;
}

// A mesh whose bones are turned and scaled, so that every product rounds.
USkeletalMesh* MakeTurnedMesh(UObject* Outer, double Turn)
{
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>(Outer);
    FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    // Parents come before children because AddBone refuses a parent that is not there yet. The
    // indices 0, 1 and 2 for root, spine and hand are relied on by the change cases.
    Skeleton.AddBone(FName("root"), INDEX_NONE,
                     FTransform(FRotator(Turn, 10.0, 0.0).Quaternion(), FVector::ZeroVector));
    Skeleton.AddBone(
        FName("spine"), 0,
        FTransform(FRotator(0.0, Turn, 7.0).Quaternion(), FVector(0.1, 0.0, 30.0), FVector(1.1)));
    Skeleton.AddBone(FName("hand"), 1,
                     FTransform(FRotator(-3.0, 0.0, Turn).Quaternion(), FVector(12.5, -3.25, 0.7),
                                FVector(0.9, 1.0, 1.3)));
    return Mesh;
}

// Gives each level its own relative transform, none of them exact in binary.
void SetLevelTransform(USceneComponent* Level, int32 Index)
{
    // The remainders keep rotation and scale small however long the chain is. Index 6, for
    // example, gives location (1.6, -0.3, 0.7), rotation (1.8, 1.76, -0.9) and scale (1, 0.999,
    // 1), up to rounding.
    Level->SetRelativeLocation(FVector(1.0 + 0.1 * Index, -0.3, 0.7 * (Index % 5)));
    Level->SetRelativeRotation_Direct(FRotator(0.3 * (Index % 7), 1.7 + 0.01 * Index, -0.9));
    Level->SetRelativeScale3D(FVector(1.0 + 0.001 * (Index % 3), 0.999, 1.0));
}

// A chain of twelve levels below a plain root: skeletal mesh and plain components in turn, on
// bone sockets, on no socket and on sockets that name no bone.
class SceneComponentChain : public FWorldTest
{
public:
    // The members are public because the change cases are free lambdas that reach into the
    // fixture.
    void SetUp() override
    {
        // The base must run first, since it creates the world that the actor and the meshes go
        // into.
        FWorldTest::SetUp();
        Actor = World->SpawnActor<AActor>();
        Mesh = MakeTurnedMesh(World, 20.0);
        // It has the same bone names and indices but other turns, so swapping the meshes changes
        // transforms without changing which sockets resolve.
        OtherMesh = MakeTurnedMesh(World, -35.0);
        // The socket each level is attached at; the mesh levels are the odd ones.
        const char* Sockets[] = {"", "hand", "hand", "",     "tail", "spine", "spine",
                                 "", "",     "root", "root", "tail", "hand"};
        USceneComponent* Parent = nullptr;
        // Mesh levels sit below plain ones, so only even levels from 2 up have a mesh as parent.
        // Level 2 sits on bone "hand", 6 on "spine", 10 on "root" and 12 on "hand", while 4 asks
        // for "tail", which is no bone yet. Socket names on odd levels, such as "hand" on level 1,
        // must have no effect, as their parent has no bones.
        for (int32 Index = 0; Index < 13; ++Index)
        {
            USceneComponent* Level = nullptr;
            if (Index % 2 == 1)
            {
                auto* MeshLevel = NewObject<USkeletalMeshComponent>(Actor);
                MeshLevel->SetSkeletalMesh(Mesh);
                Level = MeshLevel;
            }
            else
            {
                Level = NewObject<USceneComponent>(Actor);
            }
            // The transform is set before attaching, and the keep-relative rule then leaves it as
            // it is.
            SetLevelTransform(Level, Index);
            if (Parent)
            {
                const char* Socket = Sockets[Index];
                EXPECT_TRUE(Level->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform,
                                                     *Socket ? FName(Socket) : NAME_None));
            }
            Levels.push_back(Level);
            Parent = Level;
        }
    }

    USkeletalMeshComponent* MeshLevel(int32 Index) const
    {
        // The cast gives null for even levels, so callers must pass an odd index.
        return Cast<USkeletalMeshComponent>(Levels[Index]);
    }

    // Every level's world transform matches the walk to the bit.
    void ExpectEveryLevelWalked(const char* When) const
    {
        for (size_t Index = 0; Index < Levels.size(); ++Index)
        {
            // Skips entries set to null and levels that were destroyed but not yet collected. A
            // pointer to a collected level must be nulled beforehand, because even this check
            // would read freed memory.
            if (IsValid(Levels[Index]))
            {
                EXPECT_TRUE(SameBits(Levels[Index]->GetComponentTransform(), WalkedWorld(Levels[Index])))
                    << When << ", level " << Index;
            }
        }
    }

    AActor* Actor = nullptr;
    USkeletalMesh* Mesh = nullptr;
    USkeletalMesh* OtherMesh = nullptr;
    std::vector<USceneComponent*> Levels;
};

// Change receives the fixture after every transform has been read once, and may alter anything in
// it.
struct FChangeCase
{
    const char* Name;
    std::function<void(SceneComponentChain&)> Change;
};

class SceneComponentChainChange : public SceneComponentChain,
                                  public ::testing::WithParamInterface<FChangeCase>
{
};
} // namespace

TEST_P(SceneComponentChainChange, KeptWorldTransformsFollowEveryChange)
{
    // Reading every level first gives the components a chance to keep results, which the change
    // must then make stale.
    ExpectEveryLevelWalked("before");
    GetParam().Change(*this);
    ExpectEveryLevelWalked("after");
    // A second change on top of the first, read from the bottom only, then everywhere.
    Levels[0]->SetRelativeLocation(FVector(-5.0, 2.5, 0.125));
    // Only the bottom is read first, so the move at the top has to reach it without the levels
    // between being asked. Reading from the top down would refresh each parent before its child
    // and could hide a missed update.
    EXPECT_TRUE(SameBits(Levels.back()->GetComponentTransform(), WalkedWorld(Levels.back())));
    ExpectEveryLevelWalked("after moving the top");
}

// Some cases alter a level through its own setters, others change its parent, and others touch
// only the mesh asset or run collection, where no call is made on the affected level itself. Most
// act in the middle of the chain, so that there are levels above that must stay as they were and
// levels below that must follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneComponentChainChange,
    ::testing::ValuesIn(std::vector<FChangeCase>{
        {"Nothing",
         [](SceneComponentChain&) {
         }},
        {"MiddleLocation",
         [](SceneComponentChain& T)
         {
             T.Levels[5]->SetRelativeLocation(FVector(3.0, 1.0, 2.0));
         }},
        {"TopRotationBeyondTolerance",
         [](SceneComponentChain& T)
         {
             T.Levels[0]->SetRelativeRotation(FRotator(1.0, 2.0, 3.0));
         }},
        {"MiddleRotationDirect",
         [](SceneComponentChain& T)
         {
             T.Levels[6]->SetRelativeRotation_Direct(FRotator(0.0, 91.0, 0.0));
         }},
        {"MiddleScale",
         [](SceneComponentChain& T)
         {
             T.Levels[4]->SetRelativeScale3D(FVector(2.0, 0.5, 1.5));
         }},
        {"DetachKeepingWorld",
         [](SceneComponentChain& T)
         {
             // Level 6 becomes a root, so the later move of the top must no longer reach levels 6
             // to 12.
             T.Levels[6]->DetachFromComponent(true);
         }},
        {"DetachKeepingRelative",
         [](SceneComponentChain& T)
         {
             T.Levels[6]->DetachFromComponent(false);
         }},
        {"OtherSocketOfTheSameParent",
         [](SceneComponentChain& T)
         {
             // The parent stays the same and only the socket changes, from the unknown "tail" to a
             // bone, so comparing parents is not enough to notice it.
             T.Levels[4]->AttachToComponent(T.Levels[3], FAttachmentTransformRules::KeepRelativeTransform,
                                            FName("spine"));
         }},
        {"ParentHigherUpKeepingWorld",
         [](SceneComponentChain& T)
         {
             // Levels 2 to 7 drop out of the path to the bottom, while level 8 takes on a new
             // relative transform that keeps its place.
             T.Levels[8]->AttachToComponent(T.Levels[1], FAttachmentTransformRules::KeepWorldTransform,
                                            FName("root"));
         }},
        {"MiddleMeshReplaced",
         [](SceneComponentChain& T)
         {
             // Level 2 hangs on this mesh's "hand", so it must move although nothing is called on
             // it.
             T.MeshLevel(1)->SetSkeletalMesh(T.OtherMesh);
         }},
        {"MiddleMeshRemoved",
         [](SceneComponentChain& T)
         {
             // Level 6 loses its "spine" bone and falls back to the component's own transform.
             T.MeshLevel(5)->SetSkeletalMesh(nullptr, false);
         }},
        {"MiddlePoseChanged",
         [](SceneComponentChain& T)
         {
             TArray<FTransform> Pose = T.MeshLevel(5)->GetBoneSpaceTransforms();
             // Index 1 is "spine", the bone that level 6 is attached to.
             Pose[1] = FTransform(FRotator(4.0, 5.0, 6.0).Quaternion(), FVector(0.5, 0.25, 9.0));
             T.MeshLevel(5)->SetBoneSpaceTransforms(Pose);
         }},
        {"MiddlePoseNoLongerMatchingTheSkeleton",
         [](SceneComponentChain& T)
         {
             // One transform cannot pose three bones, so the reference pose applies again.
             T.MeshLevel(1)->SetBoneSpaceTransforms({FTransform::Identity});
         }},
        {"UnknownSocketBecomesABone",
         [](SceneComponentChain& T)
         {
             // The new bone gets index 3 below "hand". Level 4 asked for "tail" all along and now
             // finds it, although only the shared asset was changed and no component was told.
             T.Mesh->GetRefSkeleton().AddBone(
                 FName("tail"), 2, FTransform(FRotator(9.0, 0.0, 0.0).Quaternion(), FVector(0.0, 4.0, 0.0)));
         }},
        {"MeshAssetFreed",
         [](SceneComponentChain& T)
         {
             // The asset goes through collection, not through a setter, so the components using it
             // get no call when their sockets stop resolving.
             T.Mesh->MarkAsGarbage();
             CollectGarbage();
         }},
        {"MiddleDestroyedPromotingChildren",
         [](SceneComponentChain& T)
         {
             // Level 5 moves up to level 3 and takes over the socket "tail". Level 4 stays in the
             // list and is skipped as no longer valid.
             T.Levels[4]->DestroyComponent(true);
         }},
        {"MiddleDestroyedDetachingChildren",
         [](SceneComponentChain& T)
         {
             // Level 8 becomes a root, so moving the top afterwards changes only levels 0 to 6.
             T.Levels[7]->DestroyComponent(false);
         }},
        {"MiddleCollectedWithoutDestroy",
         [](SceneComponentChain& T)
         {
             T.Levels[9]->MarkAsGarbage();
             CollectGarbage();
             // Collection has freed the object, so the entry is cleared before the list is walked
             // again.
             T.Levels[9] = nullptr;
         }},
    }),
    FCaseName());

TEST_F(SceneComponentTest, HundredThousandLevelsReadMoveDestroyAndCollect)
{
    // At this depth, work that used one stack frame per level could overflow the stack, so
    // reading, moving, destroying and collecting must all do without such recursion.
    constexpr int32 Depth = 100000;
    AActor* Actor = World->SpawnActor<AActor>();
    std::vector<USceneComponent*> Levels;
    Levels.reserve(Depth);
    for (int32 Index = 0; Index < Depth; ++Index)
    {
        USceneComponent* Level = NewObject<USceneComponent>(Actor);
        // Taking the index modulo 50 keeps each X offset at 5.9 or less; the plain index would
        // reach about 10000.
        SetLevelTransform(Level, Index % 50);
        if (!Levels.empty())
        {
            ASSERT_TRUE(
                Level->AttachToComponent(Levels.back(), FAttachmentTransformRules::KeepRelativeTransform));
        }
        Levels.push_back(Level);
    }
    USceneComponent* Bottom = Levels.back();
    // Only the bottom is read, so a single call has to bring the whole chain up to date.
    EXPECT_TRUE(SameBits(Bottom->GetComponentTransform(), WalkedWorld(Bottom)));
    Levels.front()->SetRelativeLocation(FVector(100.0, -20.0, 3.0));
    Levels.front()->SetRelativeRotation(FRotator(0.0, 45.0, 0.0));
    EXPECT_TRUE(SameBits(Bottom->GetComponentTransform(), WalkedWorld(Bottom)));
    EXPECT_TRUE(Bottom->IsAttachedTo(Levels.front()));
    // The refusal must find the top among the bottom's ancestors, 99999 levels up.
    EXPECT_FALSE(Levels.front()->AttachToComponent(Bottom, FAttachmentTransformRules::KeepRelativeTransform))
        << "would make a cycle";

    // The top goes first: each level below becomes a root where it was, one after the other.
    const FTransform Before = Levels[1]->GetComponentTransform();
    Levels.front()->DestroyComponent();
    EXPECT_EQ(Levels[1]->GetAttachParent(), nullptr);
    // Detaching turns the old world transform into a new relative one, which may round, so this
    // check has a tolerance. The bottom is compared bit for bit again, because its walk starts
    // from that new value.
    EXPECT_TRUE(Levels[1]->GetComponentTransform().Equals(Before, 1e-9));
    EXPECT_TRUE(SameBits(Bottom->GetComponentTransform(), WalkedWorld(Bottom)));
    Actor->Destroy();
    // The actor takes its components with it. The count is the 100000 levels plus the actor; the
    // top was destroyed earlier but not collected until now, so it is included.
    EXPECT_EQ(CollectGarbage(), Depth + 1);
}

TEST_F(SceneComponentTest, ManyChildrenKeepTheirAttachmentOrder)
{
    constexpr int32 NumChildren = 30000;
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Grandparent = NewObject<USceneComponent>(Actor);
    USceneComponent* Parent = NewObject<USceneComponent>(Actor);
    Parent->SetupAttachment(Grandparent);
    std::vector<USceneComponent*> Children;
    for (int32 Index = 0; Index < NumChildren; ++Index)
    {
        Children.push_back(NewObject<USceneComponent>(Actor));
        Children.back()->SetupAttachment(Parent);
    }
    // Every other child leaves, then comes back at the end; one in the middle is flagged.
    std::vector<USceneComponent*> Expected;
    // The odd children leave and the even ones stay in their order, so Expected begins 0, 2, 4 and
    // ends this loop at 29998.
    for (int32 Index = 1; Index < NumChildren; Index += 2)
    {
        Children[Index]->DetachFromComponent();
        Expected.push_back(Children[Index - 1]);
    }
    for (int32 Index = 1; Index < NumChildren; Index += 2)
    {
        // Returning children go to the end, not to their old places, so 1, 3, 5 and so on follow
        // after 29998.
        Children[Index]->SetupAttachment(Parent);
        Expected.push_back(Children[Index]);
    }
    Children[100]->MarkAsGarbage();
    // A flagged child is left out of the listing before any collection runs, which leaves 29999
    // entries.
    Expected.erase(std::find(Expected.begin(), Expected.end(), Children[100]));

    const auto Listed = Parent->GetAttachChildren();
    ASSERT_EQ(Listed.Num(), int32(Expected.size()));
    for (int32 Index = 0; Index < Listed.Num(); ++Index)
    {
        ASSERT_EQ(Listed[Index].Get(), Expected[size_t(Index)]) << Index;
    }

    // Promoted in their order, after what the grandparent had.
    USceneComponent* Sibling = NewObject<USceneComponent>(Actor);
    Sibling->SetupAttachment(Grandparent);
    // Parent itself leaves the grandparent's list, so Sibling becomes its first entry and the
    // 29999 promoted children follow, 30000 in all.
    Parent->DestroyComponent(true);
    const auto Promoted = Grandparent->GetAttachChildren();
    ASSERT_EQ(Promoted.Num(), int32(Expected.size()) + 1);
    EXPECT_EQ(Promoted[0].Get(), Sibling);
    for (int32 Index = 1; Index < Promoted.Num(); ++Index)
    {
        ASSERT_EQ(Promoted[Index].Get(), Expected[size_t(Index - 1)]) << Index;
    }
    // Being hidden from the listing does not exempt a child from promotion; its parent link moves
    // with the others.
    EXPECT_EQ(Children[100]->GetAttachParent(), Grandparent) << "flagged, but still attached";
}

TEST_F(SceneComponentTest, CycleCheckSeesDescendantsBelowTheChildren)
{
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Top = NewObject<USceneComponent>(Actor);
    USceneComponent* Middle = NewObject<USceneComponent>(Actor);
    USceneComponent* Bottom = NewObject<USceneComponent>(Actor);
    USceneComponent* Loose = NewObject<USceneComponent>(Actor);
    Middle->SetupAttachment(Top);
    Bottom->SetupAttachment(Middle);
    // Bottom is a grandchild of Top, so looking at direct children alone would let the cycle
    // through.
    EXPECT_FALSE(Top->AttachToComponent(Bottom, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_EQ(Top->GetAttachParent(), nullptr);
    // Once its only child left, a component may go below the former one.
    Middle->DetachFromComponent();
    // Middle no longer has Top above it, so the former parent can become its child without closing
    // a loop.
    EXPECT_TRUE(Top->AttachToComponent(Middle, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_TRUE(Loose->AttachToComponent(Bottom, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_TRUE(Loose->IsAttachedTo(Middle));
    // Loose reaches Middle through Bottom. Top now hangs beside Bottom, so an answer still based
    // on the old chain would wrongly count it as an ancestor.
    EXPECT_FALSE(Loose->IsAttachedTo(Top));
}
