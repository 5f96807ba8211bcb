#pragma once

#include "CoreTypes.h"
#include "Engine/EngineTypes.h"

// Per-object tick settings. The world ticks every frame (TickInterval and TickGroup are kept
// for the objects that set them, not honoured), on the game thread.
struct FTickFunction
{
    ETickingGroup TickGroup = TG_DuringPhysics;
    float TickInterval = 0.f;
    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    bool bRunOnAnyThread = false;

    // Until SetTickFunctionEnable is first called this follows bStartWithTickEnabled, so that a
    // constructor may still change that flag after this struct is built.
    bool IsTickFunctionEnabled() const
    {
        return TickState == ETickState::FollowStartFlag ? bStartWithTickEnabled
                                                        : TickState == ETickState::Enabled;
    }
    void SetTickFunctionEnable(bool bInEnabled)
    {
        TickState = bInEnabled ? ETickState::Enabled : ETickState::Disabled;
    }

private:
    enum class ETickState : uint8
    {
        FollowStartFlag,
        Enabled,
        Disabled,
    };
    ETickState TickState = ETickState::FollowStartFlag;
};

struct FActorComponentTickFunction : FTickFunction
{
};
