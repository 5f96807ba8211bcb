/*
 * Checks that a pawn reports its controller's rotation exactly as set, and zero while it has no
 * controller or once that controller is destroyed.
 */
#include "EngineTestSupport.h"

#include "GameFramework/Pawn.h"

using PawnTest = FWorldTest;

TEST_F(PawnTest, ControlRotationIsTheControllersOrZero)
{
    APawn* Pawn = World->SpawnActor<APawn>();
    EXPECT_EQ(Pawn->GetController(), nullptr);
    EXPECT_EQ(Pawn->GetControlRotation(), FRotator::ZeroRotator);

    AController* Controller = World->SpawnActor<AController>();
    // A yaw of 370 would come back as 10 if the rotation were normalised on the way.
    const FRotator Aim(-15.0, 370.0, 2.0);
    Controller->SetControlRotation(Aim);
    Pawn->SetController(Controller);
    EXPECT_EQ(Pawn->GetController(), Controller);
    EXPECT_EQ(Pawn->GetControlRotation(), Aim);

    Controller->Destroy();
    EXPECT_EQ(Pawn->GetController(), nullptr);
    EXPECT_EQ(Pawn->GetControlRotation(), FRotator::ZeroRotator);
}
