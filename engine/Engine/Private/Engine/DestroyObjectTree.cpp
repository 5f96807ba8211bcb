#include "Engine/DestroyObjectTree.h"

#include "Components/ActorComponent.h"
#include "UObject/UObjectGlobals.h"

void DestroyObjectTree(UObject* Object, bool bPromoteChildren)
{
    if (UActorComponent* Component = Cast<UActorComponent>(Object))
    {
        Component->OnComponentDestroyed(bPromoteChildren);
    }
    // Flagged before its inners are visited, so that a hook that destroys the outer again stops.
    Object->MarkAsGarbage();
    for (UObject* Inner : GetObjectsWithOuter(Object))
    {
        DestroyObjectTree(Inner, false);
    }
}
