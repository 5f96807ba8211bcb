#pragma once

#include "Components/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/GarbageCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// gmock matchers want a standard container.
template <typename T> std::vector<T> ToVector(const TArray<T>& Array)
{
    return std::vector<T>(Array.begin(), Array.end());
}

// One line per event ("A:tick", "B:begin", "B:timer") with the world delta seen at that moment.
struct FEventLog
{
    std::vector<std::string> Events;
    std::vector<float> WorldDeltas;

    static FEventLog& Get();
    void Add(const UObject* Who, const char* What);
    void Clear() { *this = FEventLog(); }
};

// A component that can tick, logs its begin-play, ticks and timer calls, and runs OnTick from its tick.
class UTestLogComponent : public UActorComponent
{
    DECLARE_ENGINE_CLASS(UTestLogComponent, UActorComponent)

public:
    UTestLogComponent() { PrimaryComponentTick.bCanEverTick = true; }

    void ReceiveBeginPlay() override { FEventLog::Get().Add(this, "begin"); }
    void ReceiveTick(float DeltaSeconds) override;
    void TimerCall() { FEventLog::Get().Add(this, "timer"); }

    std::function<void()> OnTick;
    float LastTickDelta = -1.f;
};

// An actor whose class builds two log components, "A" then "B".
class ATestTwoComponentActor : public AActor
{
    DECLARE_ENGINE_CLASS(ATestTwoComponentActor, AActor)

public:
    ATestTwoComponentActor();

    TObjectPtr<UTestLogComponent> First;
    TObjectPtr<UTestLogComponent> Second;
};

// A fresh world per test, destroyed and collected afterwards.
class FWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEventLog::Get().Clear();
        World = UWorld::CreateWorld(FName("TestWorld"));
    }
    void TearDown() override
    {
        World->DestroyWorld();
        CollectGarbage();
    }

    // A log component named Name inside Actor, not registered.
    static UTestLogComponent* NewLogComponent(AActor* Actor, const char* Name)
    {
        return NewObject<UTestLogComponent>(Actor, UTestLogComponent::StaticClass(), FName(Name));
    }

    UWorld* World = nullptr;
};

// A world test over a table of cases; each case has a Name, which names its test.
template <typename CaseType>
class TWorldCaseTest : public FWorldTest, public ::testing::WithParamInterface<CaseType>
{
};
struct FCaseName
{
    template <typename CaseType> std::string operator()(const ::testing::TestParamInfo<CaseType>& Info) const
    {
        return Info.param.Name;
    }
};
