#include "Engine/DestroyObjectTree.h"

#include "Components/ActorComponent.h"
#include "UObject/UObjectGlobals.h"

#include <vector>

void DestroyObjectTree(UObject* Object, bool bPromoteChildren)
{
    // Takes one object out of the framework and flags it; returns its inners, to visit next.
    const auto DestroyOne = [](UObject* Visited, bool bPromote)
    {
        if (UActorComponent* Component = Cast<UActorComponent>(Visited))
        {
            Component->OnComponentDestroyed(bPromote);
        }
        // Flagged before its inners are visited, so that a hook that destroys the outer again stops.
        Visited->MarkAsGarbage();
        return GetObjectsWithOuter(Visited);
    };

    // Depth first, each object before its inners, on a stack of our own: the nesting of outers
    // sets the depth, and the call depth must not follow it.
    struct FLevel
    {
        TArray<UObject*> Inners;
        int32 Next = 0;
    };
    std::vector<FLevel> Stack;
    Stack.push_back(FLevel{DestroyOne(Object, bPromoteChildren)});
    while (!Stack.empty())
    {
        FLevel& Level = Stack.back();
        if (Level.Next == Level.Inners.Num())
        {
            Stack.pop_back();
            continue;
        }
        UObject* Inner = Level.Inners[Level.Next++];
        TArray<UObject*> Inners = DestroyOne(Inner, false);
        Stack.push_back(FLevel{std::move(Inners)});
    }
}
