/*
 * Queues on-screen messages until a caller drains them, and clears the global engine pointer when
 * the engine it points to is destroyed.
 */
#include "Engine/Engine.h"

#include <utility>

UEngine* GEngine = nullptr;

IMPLEMENT_ENGINE_CLASS(UEngine, "/Script/Engine", "Engine",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None, "Engine")

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                      const FString& DebugMessage, bool bNewerOnTop,
                                      const FVector2D& TextScale)
{
    Messages.Add(FOnScreenMessage{Key, TimeToDisplay, DisplayColor, DebugMessage, bNewerOnTop, TextScale});
}

TArray<UEngine::FOnScreenMessage> UEngine::DrainMessages()
{
    // The array is moved out, not copied, and the member is then emptied explicitly, so each
    // message is handed out once.
    TArray<FOnScreenMessage> Drained = std::move(Messages);
    Messages.Empty();
    return Drained;
}

void UEngine::BeginDestroy()
{
    // GEngine may point to another engine, which must keep its place.
    if (GEngine == this)
    {
        GEngine = nullptr;
    }
    Super::BeginDestroy();
}
