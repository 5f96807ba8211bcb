/*
 * Checks that the engine object keeps on-screen messages in the order they were added, with their
 * arguments, until they are drained, and that the global pointer to it is cleared by collection.
 * No world is needed, but GEngine must be null at the start and is null again at the end.
 */
#include "Engine/Engine.h"
#include "UObject/GarbageCollection.h"

#include <gtest/gtest.h>

TEST(EngineMessages, RecordsEveryMessageWithItsArgumentsUntilDrained)
{
    EXPECT_EQ(GEngine, nullptr) << "nothing sets the engine object but a host or a test";
    GEngine = NewObject<UEngine>();
    // Leaving out the last two arguments lets the later checks on the first message see their
    // defaults: newer on top, and a scale of 1 by 1.
    GEngine->AddOnScreenDebugMessage(-1, 0.f, FColor::Red, FString("first"));
    GEngine->AddOnScreenDebugMessage(7, 2.5f, FColor(1, 2, 3), FString("second"), false, FVector2D(0.5, 2.0));
    GEngine->AddOnScreenDebugMessage(7, 1.f, FColor::Red, FString("same key"));

    const TArray<UEngine::FOnScreenMessage>& Messages = GEngine->GetMessages();
    ASSERT_EQ(Messages.Num(), 3) << "a repeated key does not replace";
    EXPECT_EQ(Messages[0].Key, -1);
    EXPECT_EQ(Messages[0].Message, FString("first"));
    EXPECT_TRUE(Messages[0].bNewerOnTop);
    EXPECT_EQ(Messages[0].TextScale, FVector2D(1.0, 1.0));
    EXPECT_EQ(Messages[1].Key, 7);
    EXPECT_EQ(Messages[1].TimeToDisplay, 2.5f);
    EXPECT_EQ(Messages[1].DisplayColor, FColor(1, 2, 3));
    EXPECT_FALSE(Messages[1].bNewerOnTop);
    EXPECT_EQ(Messages[1].TextScale, FVector2D(0.5, 2.0));

    // Draining returns all three messages, both with key 7 included, and leaves the engine's own
    // list empty.
    const TArray<UEngine::FOnScreenMessage> Drained = GEngine->DrainMessages();
    EXPECT_EQ(Drained.Num(), 3);
    EXPECT_EQ(Drained[2].Message, FString("same key"));
    EXPECT_TRUE(GEngine->GetMessages().IsEmpty());

    // Collecting the engine object leaves no dangling global behind.
    GEngine->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(GEngine, nullptr);
}
