/*
 * Checks that the world delta can be reached from a component, a world or a game instance, and is
 * zero when the context is null or belongs to no world.
 */
#include "EngineTestSupport.h"

#include "Kismet/GameplayStatics.h"

using GameplayStaticsTest = FWorldTest;

TEST_F(GameplayStaticsTest, WorldDeltaSecondsIsTheFramesOrZeroWithoutAWorld)
{
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(nullptr), 0.f);
    // With a null outer the actor has no world, and a component inside it finds none either.
    AActor* Outside = NewObject<AActor>(nullptr);
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(Outside), 0.f);
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(NewLogComponent(Outside, "Outside")), 0.f);

    AActor* Actor = World->SpawnActor<AActor>();
    UTestLogComponent* Component = NewLogComponent(Actor, "Inside");
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(Component), 0.f) << "before the first frame";
    World->Tick(LEVELTICK_All, 1.f / 60.f);
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(Component), 1.f / 60.f);
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(World), 1.f / 60.f);
    EXPECT_EQ(UGameplayStatics::GetWorldDeltaSeconds(World->GetGameInstance()), 1.f / 60.f);

    EXPECT_TRUE(UBlueprintFunctionLibrary::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
    EXPECT_EQ(UGameplayStatics::StaticClass()->GetSuperClass(), UBlueprintFunctionLibrary::StaticClass());
    // The world's teardown does not know this actor, so it is flagged here for the collection that
    // follows.
    Outside->MarkAsGarbage();
}
