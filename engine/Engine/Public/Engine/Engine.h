#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

// The global engine object. Here it only collects on-screen debug messages, so that the host
// can show them and tests can read them.
class UEngine : public UObject
{
    DECLARE_ENGINE_CLASS(UEngine, UObject)

public:
    struct FOnScreenMessage
    {
        int32 Key;
        float TimeToDisplay;
        FColor DisplayColor;
        FString Message;
        bool bNewerOnTop;
        FVector2D TextScale;
    };

    UEngine() = default;

    // Records the message with all its arguments, in the order of the calls; a key does not
    // replace an earlier message with the same key.
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                 const FString& DebugMessage, bool bNewerOnTop = true,
                                 const FVector2D& TextScale = FVector2D(1.0, 1.0));

    const TArray<FOnScreenMessage>& GetMessages() const { return Messages; }
    // The messages recorded so far, leaving none.
    TArray<FOnScreenMessage> DrainMessages();

    // Clears GEngine when it names this object, so that it never points at a freed engine.
    void BeginDestroy() override;

private:
    TArray<FOnScreenMessage> Messages;
};

// Null until a host or a test creates the engine object (NewObject<UEngine>()) and sets it;
// while it is null nothing can be posted. Reset to null when that object is collected.
extern UEngine* GEngine;
