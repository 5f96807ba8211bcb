#pragma once

#include "TimerManager.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <memory>

// The game's lifetime object. It owns the timer manager that its world's timers run on.
class UGameInstance : public UObject
{
    DECLARE_ENGINE_CLASS(UGameInstance, UObject)

public:
    UGameInstance();
    ~UGameInstance() override;

    FTimerManager& GetTimerManager() const { return *TimerManager; }

private:
    std::unique_ptr<FTimerManager> TimerManager;
};
