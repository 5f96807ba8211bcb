#pragma once

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "LeaningComponentBase.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// A world with a game instance, a controlled character that carries the component, and the global
// engine object that collects the debug messages. Everything is destroyed and collected after
// each test.
class FLeaningWorldTest : public ::testing::Test
{
protected:
    // The single-precision frame time of 60 frames per second, 0.016666668.
    static constexpr float Frame60 = 1.f / 60.f;

    void SetUp() override
    {
        GEngine = NewObject<UEngine>();
        World = UWorld::CreateWorld(FName("LeaningWorld"));
        ASSERT_NE(World, nullptr);
        Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass(), FName("Walker"));
        ASSERT_NE(Character, nullptr);
        Controller = World->SpawnActor<AController>(AController::StaticClass(), FName("Will"));
        Character->SetController(Controller);
        Component = AddLeaning(Character);
        Root = Character->GetRootComponent();
        Mesh = Character->GetMesh();
        Movement = Character->GetCharacterMovement();
    }

    void TearDown() override
    {
        World->DestroyWorld();
        if (GEngine)
        {
            GEngine->MarkAsGarbage();
        }
        CollectGarbage();
    }

    static ULeaningComponentBase* AddLeaning(AActor* Owner)
    {
        ULeaningComponentBase* Leaning =
            NewObject<ULeaningComponentBase>(Owner, ULeaningComponentBase::StaticClass(), FName("Leaning"));
        Leaning->RegisterComponent();
        return Leaning;
    }

    // Begins play and runs the first frame: the component's 0.01 s set-up timer fires in it, so
    // the component is initialised before the frames a test measures.
    void StartPlay(const float DeltaSeconds = Frame60)
    {
        World->BeginPlay();
        Tick(DeltaSeconds);
        ASSERT_TRUE(Component->bLeanInitialized);
    }

    void Tick(const float DeltaSeconds, const int Frames = 1)
    {
        for (int Frame = 0; Frame < Frames; ++Frame)
        {
            World->Tick(LEVELTICK_All, DeltaSeconds);
        }
    }

    void SetYaw(const double Yaw) { Root->SetRelativeRotation(FRotator(0.0, Yaw, 0.0)); }

    // Accelerating (so that each update leans) at the given velocity.
    void MoveAt(const FVector& Velocity)
    {
        Movement->Velocity = Velocity;
        Movement->Acceleration = FVector(1.0, 0.0, 0.0);
    }

    void Stand()
    {
        Movement->Velocity = FVector::ZeroVector;
        Movement->Acceleration = FVector::ZeroVector;
    }

    FTimerManager& Timers() const { return World->GetTimerManager(); }
    double MeshPitch() const { return Mesh->GetRelativeRotation().Pitch; }

    UWorld* World = nullptr;
    ACharacter* Character = nullptr;
    AController* Controller = nullptr;
    ULeaningComponentBase* Component = nullptr;
    USceneComponent* Root = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UCharacterMovementComponent* Movement = nullptr;
};
