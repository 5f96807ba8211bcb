/*
 * Records what test objects do in one process-wide log and supplies the test component's tick and
 * the test actor's two subobjects. A tick stores its delta and logs itself before running the
 * test's OnTick hook, so whatever the hook logs comes after the tick's own entry.
 */
#include "EngineTestSupport.h"

#include "Kismet/GameplayStatics.h"

IMPLEMENT_ENGINE_CLASS(UTestLogComponent, "/Script/EngineTests", "TestLogComponent", CLASS_None,
                       CASTCLASS_None, "Engine")
IMPLEMENT_ENGINE_CLASS(ATestTwoComponentActor, "/Script/EngineTests", "TestTwoComponentActor", CLASS_None,
                       CASTCLASS_None, "Engine")

FEventLog& FEventLog::Get()
{
    static FEventLog Log;
    return Log;
}

void FEventLog::Add(const UObject* Who, const char* What)
{
    // Both lists grow together, so an event and its world delta share an index.
    Events.push_back(Who->GetName().ToStdString() + ":" + What);
    WorldDeltas.push_back(UGameplayStatics::GetWorldDeltaSeconds(Who));
}

void UTestLogComponent::ReceiveTick(float DeltaSeconds)
{
    LastTickDelta = DeltaSeconds;
    FEventLog::Get().Add(this, "tick");
    if (OnTick)
    {
        OnTick();
    }
}

ATestTwoComponentActor::ATestTwoComponentActor()
{
    First = CreateDefaultSubobject<UTestLogComponent>(FName("A"));
    Second = CreateDefaultSubobject<UTestLogComponent>(FName("B"));
}
