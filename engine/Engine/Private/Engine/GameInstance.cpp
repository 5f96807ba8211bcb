/*
 * Gives each game instance a timer manager of its own, created together with it.
 */
#include "Engine/GameInstance.h"

IMPLEMENT_ENGINE_CLASS(UGameInstance, "/Script/Engine", "GameInstance",
                       CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None, "Engine")

UGameInstance::UGameInstance() : TimerManager(std::make_unique<FTimerManager>()) {}

UGameInstance::~UGameInstance() = default;
