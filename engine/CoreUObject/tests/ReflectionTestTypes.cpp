/*
 * Counts each call and keeps its arguments in Received, so that a test can compare what arrived
 * with what was sent. MakeSettings is static and has no Received to write to, so it counts in
 * NumMakeSettings instead.
 */
#include "ReflectionTestTypes.h"

int32 UTestGadget::GetCount()
{
    ++Received.NumCalls;
    return Count;
}

void UTestGadget::Configure(FTestSettings NewSettings, float Scale)
{
    ++Received.NumCalls;
    Received.Settings = NewSettings;
    Received.Scale = Scale;
    NewSettings.Speed = -1.0f;
}

void UTestGadget::SetTuning(FTestTuning NewTuning)
{
    ++Received.NumCalls;
    Received.Tuning = NewTuning;
    NewTuning.Add(TEnumAsByte<ETestMood>(uint8(200)), -1.0f);
}

void UTestGadget::SetMood(TEnumAsByte<ETestMood> NewMood)
{
    ++Received.NumCalls;
    Received.Mood = NewMood.GetIntValue();
}

FVector UTestGadget::Blend(FTransform Transform, FVector V, FQuat Q, FName InLabel, UObject* InTarget,
                           double Weight, bool bFlag, int32 InCount)
{
    ++Received.NumCalls;
    Received.Transform = Transform;
    Received.V = V;
    Received.Q = Q;
    Received.Label = InLabel;
    Received.Target = InTarget;
    Received.Weight = Weight;
    Received.bFlag = bFlag;
    Received.Count = InCount;
    // The count is added to each component: with an identity transform, V (1, 2, 3), Weight 2 and
    // InCount 3 the result is (5, 7, 9).
    return Transform.TransformPosition(V) * Weight + FVector(double(InCount));
}

FTestSettings UTestGadget::MakeSettings(bool bSmooth, float InSpeed)
{
    ++NumMakeSettings;
    return FTestSettings{bSmooth, InSpeed};
}
