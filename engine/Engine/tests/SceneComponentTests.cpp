#include "EngineTestSupport.h"

#include "Components/SceneComponent.h"

#include <cmath>

using SceneComponentTest = FWorldTest;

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
    ASSERT_EQ(Component->GetRelativeRotation(), Case.Current);

    FHitResult Hit;
    Component->SetRelativeRotation(Case.New, false, &Hit, ETeleportType::None);
    EXPECT_EQ(Component->GetRelativeRotation(), Case.bStored ? Case.New : Case.Current);
    // Without a parent the world rotation is the relative one, bit for bit.
    EXPECT_EQ(Component->GetComponentRotation(), Component->GetRelativeRotation());
}

// The tolerance is the single-precision 1e-4 widened to double.
constexpr double Tolerance = double(1e-4f);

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
    Child->SetRelativeLocation(FVector(1.0, 2.0, 3.0));
    const FAttachmentTransformRules Snap(EAttachmentRule::SnapToTarget, false);

    EXPECT_FALSE(Child->AttachToComponent(nullptr, Snap, FName("Socket")));
    EXPECT_EQ(Child->GetAttachParent(), nullptr);
    EXPECT_EQ(Child->GetAttachSocketName(), NAME_None);
    EXPECT_EQ(Child->GetRelativeLocation(), FVector(1.0, 2.0, 3.0)) << "a refused attachment changes nothing";

    EXPECT_FALSE(Child->AttachToComponent(Child, Snap));
    ASSERT_TRUE(Child->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_FALSE(Parent->AttachToComponent(Child, Snap)) << "would make a cycle";
    EXPECT_EQ(Parent->GetAttachParent(), nullptr);
    ASSERT_EQ(Parent->GetAttachChildren().Num(), 1);
    EXPECT_EQ(Parent->GetAttachChildren()[0], Child);
}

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
        EXPECT_EQ(NewWorld.GetScale3D(), OldWorld.GetScale3D());
        break;
    case EAttachmentRule::SnapToTarget:
        EXPECT_EQ(Child->GetRelativeScale3D(), FVector::OneVector);
        EXPECT_EQ(NewWorld.GetScale3D(), FVector(2.0));
        break;
    }
}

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
    Middle->SetupAttachment(Root, FName("Socket"));
    Middle->SetRelativeLocation(FVector(10.0, 0.0, 0.0));
    Leaf->SetupAttachment(Middle);
    Leaf->SetRelativeLocation(FVector(1.0, 0.0, 0.0));

    Middle->DestroyComponent(true);
    EXPECT_EQ(Leaf->GetAttachParent(), Root);
    EXPECT_EQ(Leaf->GetAttachSocketName(), FName("Socket"));
    EXPECT_EQ(Leaf->GetComponentLocation(), FVector(11.0, 0.0, 0.0));
    ASSERT_EQ(Root->GetAttachChildren().Num(), 1);
    EXPECT_EQ(Root->GetAttachChildren()[0], Leaf);

    Root->DestroyComponent();
    EXPECT_EQ(Leaf->GetAttachParent(), nullptr);
    EXPECT_EQ(Leaf->GetComponentLocation(), FVector(11.0, 0.0, 0.0)) << "detached where it was";
}

TEST_F(SceneComponentTest, VelocityIsThePhysicsOneOnlyWhileSimulating)
{
    USceneComponent* Component = NewObject<USceneComponent>(World->SpawnActor<AActor>());
    Component->ComponentVelocity = FVector(1.0, 0.0, 0.0);
    Component->SetPhysicsLinearVelocity(FVector(0.0, 2.0, 0.0));
    EXPECT_EQ(Component->GetComponentVelocity(), FVector(1.0, 0.0, 0.0));
    Component->SetSimulatePhysics(true);
    EXPECT_EQ(Component->GetComponentVelocity(), FVector(0.0, 2.0, 0.0));
}
