/*
 * Maintains a tree of attached components and caches each one's world transform. A change of
 * rotation or attachment marks the cache stale, and GetComponentTransform recomputes it on demand,
 * ancestors first. A link is stored at both ends, as AttachParent and AttachSlot in the child and
 * as an entry of AttachChildren in the parent, so both have to change together. A component's
 * cache may be current only while its parent's is, which is what lets the marking stop early.
 */
#include "Components/SceneComponent.h"

#include "Engine/ReferenceSkeleton.h"

#include <vector>

IMPLEMENT_ENGINE_CLASS(USceneComponent, "/Script/Engine", "SceneComponent",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       EClassCastFlags::USceneComponent, "Engine")

namespace
{
// One part of the relative transform after an attachment: kept, recomputed so that the world
// part stays (KeepWorld), or the identity at the socket.
template <typename T> T ByRule(EAttachmentRule Rule, const T& Kept, const T& KeptInWorld, const T& Snapped)
{
    // The caller computes all three candidates before the choice is made. An unknown rule keeps
    // the relative part.
    switch (Rule)
    {
    case EAttachmentRule::KeepWorld:
        return KeptInWorld;
    case EAttachmentRule::SnapToTarget:
        return Snapped;
    case EAttachmentRule::KeepRelative:
    default:
        return Kept;
    }
}
} // namespace

USceneComponent::USceneComponent(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    STATIC_ASSERT_ON_CACHE_LINE(USceneComponent, RelativeRotation, 2);
    STATIC_ASSERT_ON_CACHE_LINE(USceneComponent, RelativeLocation, 2);
    STATIC_ASSERT_ON_CACHE_LINE(USceneComponent, AttachParent, 2);
    STATIC_ASSERT_ON_CACHE_LINE(USceneComponent, bComponentToWorldCurrent, 2);
    STATIC_ASSERT_ON_CACHE_LINE(USceneComponent, bSimulatePhysics, 2);
}

FTransform USceneComponent::GetRelativeTransform() const
{
    return FTransform(RelativeRotation.Quaternion(), RelativeLocation, RelativeScale3D);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep,
                                          FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    (void)bSweep;
    (void)Teleport;
    // No sweep is made, so the caller gets an empty result instead of whatever the structure held
    // before.
    if (OutSweepHitResult)
    {
        *OutSweepHitResult = FHitResult();
    }
    // A difference within the tolerance is dropped entirely, so the stored rotation stays the old
    // one. Since the comparison is with the stored value, a slow drift still takes effect once it
    // adds up to more than the tolerance.
    if (!NewRotation.Equals(RelativeRotation, double(KINDA_SMALL_NUMBER)))
    {
        RelativeRotation = NewRotation;
        MarkComponentToWorldStale();
    }
}

// Keeps the tree free of cycles. The walks along the parents end at a null parent, so a loop would
// keep them going forever.
bool USceneComponent::CanAttachTo(const USceneComponent* Parent) const
{
    // Without children this component is nobody's ancestor, so no walk is needed.
    return IsValid(Parent) && Parent != this &&
           (AttachChildren.NumListed() == 0 || !Parent->IsAttachedTo(this));
}

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
    // A null parent means detach. A parent that is refused, by contrast, leaves the present
    // attachment as it is.
    if (!Parent)
    {
        DetachInternal(false);
    }
    else if (CanAttachTo(Parent))
    {
        AttachInternal(Parent, FAttachmentTransformRules::KeepRelativeTransform, SocketName);
    }
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules,
                                        FName SocketName)
{
    const bool bAttach = CanAttachTo(Parent);
    if (bAttach)
    {
        AttachInternal(Parent, Rules, SocketName);
    }
    // Sent for a refused attachment too; the return value tells the two apart.
    NotifyOperation("AttachToComponent");
    return bAttach;
}

void USceneComponent::DetachFromComponent(bool bKeepWorldTransform)
{
    DetachInternal(bKeepWorldTransform);
}

void USceneComponent::AttachInternal(USceneComponent* Parent, const FAttachmentTransformRules& Rules,
                                     FName SocketName)
{
    // Must be read before the detachment, which clears the parent; afterwards the relative
    // transform would be taken for the world one.
    const FTransform OldWorld = GetComponentTransform();
    DetachInternal(false);
    AttachParent = Parent;
    AttachSocketName = SocketName;
    AttachSlot = Parent->AttachChildren.Add(this);

    const FTransform Socket = Parent->GetSocketTransform(SocketName);
    // With the component at x = 15 and an unrotated, unscaled socket at x = 10, KeepWorld gives 5,
    // KeepRelative leaves the old value and SnapToTarget gives 0.
    RelativeLocation =
        ByRule(Rules.LocationRule, RelativeLocation,
               Socket.InverseTransformPosition(OldWorld.GetTranslation()), FVector::ZeroVector);
    RelativeRotation =
        ByRule(Rules.RotationRule, RelativeRotation,
               Socket.InverseTransformRotation(OldWorld.GetRotation()).Rotator(), FRotator::ZeroRotator);
    // A world scale of 2 under a socket scale of 4 becomes 0.5, since 0.5 * 4 = 2. The safe
    // reciprocal takes care of a socket scale of zero, where a plain division would give infinity.
    RelativeScale3D = ByRule(Rules.ScaleRule, RelativeScale3D,
                             OldWorld.GetScale3D() * FTransform::GetSafeScaleReciprocal(Socket.GetScale3D()),
                             FVector::OneVector);
    MarkComponentToWorldStale();
}

void USceneComponent::DetachInternal(bool bKeepWorldTransform)
{
    USceneComponent* Parent = AttachParent.Get();
    // The world values are copied while the parent is still set. Once it is gone the relative
    // transform is the world transform, so the component stays in place.
    if (Parent && bKeepWorldTransform)
    {
        const FTransform World = GetComponentTransform();
        RelativeLocation = World.GetTranslation();
        RelativeRotation = World.Rotator();
        RelativeScale3D = World.GetScale3D();
    }
    // Needs AttachParent to find the list, so it comes before the parent is cleared.
    LeaveAttachParentList();
    if (Parent)
    {
        MarkComponentToWorldStale();
    }
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
}

void USceneComponent::LeaveAttachParentList()
{
    if (USceneComponent* Parent = AttachParent.Get())
    {
        // AttachSlot tells Find where to look. The function passed to RemoveAt gives the list
        // access to a child's own slot, which has to follow if the removal moves that child.
        if (const int32 Slot = Parent->AttachChildren.Find(this, AttachSlot); Slot != INDEX_NONE)
        {
            Parent->AttachChildren.RemoveAt(Slot, [](USceneComponent& Child) { return &Child.AttachSlot; });
        }
    }
    AttachSlot = INDEX_NONE;
}

TArray<TObjectPtr<USceneComponent>> USceneComponent::GetAttachChildren() const
{
    return AttachChildren.GetLive();
}

bool USceneComponent::IsAttachedTo(const USceneComponent* Ancestor) const
{
    // Starts at the parent, so a component does not count as attached to itself.
    for (const USceneComponent* Parent = GetAttachParent(); Parent; Parent = Parent->GetAttachParent())
    {
        if (Parent == Ancestor)
        {
            return true;
        }
    }
    return false;
}

FTransform USceneComponent::GetComponentTransform() const
{
    // Although const, this may write the cached transform and its flags.
    if (!IsComponentToWorldCurrent())
    {
        UpdateComponentToWorld();
    }
    return ComponentToWorld;
}

bool USceneComponent::IsComponentToWorldCurrent() const
{
    // A socket's position depends on the skeleton, so a transform that passed through a socket
    // also expires when the change serial moves on. Others ignore the serial and stay current.
    return bComponentToWorldCurrent &&
           (!bComponentToWorldThroughSocket ||
            ComponentToWorldSkeletonSerial == FReferenceSkeleton::GetChangeSerial());
}

void USceneComponent::UpdateComponentToWorld() const
{
    const USceneComponent* Parent = GetAttachParent();
    if (Parent && !Parent->IsComponentToWorldCurrent())
    {
        // The chain may be as deep as the content makes it: walk it, never recurse.
        std::vector<const USceneComponent*> Stale;
        // Collects the stale ancestors from the nearest upwards and stops at the first current
        // one. If A holds B and B holds this component, the list is B, A; read backwards it
        // computes A, then B, so each finds its parent current.
        for (; Parent && !Parent->IsComponentToWorldCurrent(); Parent = Parent->GetAttachParent())
        {
            Stale.push_back(Parent);
        }
        for (auto It = Stale.rbegin(); It != Stale.rend(); ++It)
        {
            (*It)->ComputeComponentToWorld();
        }
    }
    ComputeComponentToWorld();
}

void USceneComponent::ComputeComponentToWorld() const
{
    const USceneComponent* Parent = GetAttachParent();
    if (!Parent)
    {
        ComponentToWorld = GetRelativeTransform();
        bComponentToWorldThroughSocket = false;
    }
    else
    {
        // The parent's socket transform, as GetSocketTransform makes it, from its current world one.
        FTransform SocketInComponent;
        // Reads the parent's cache directly, so the parent must be current already. The left
        // factor applies first: an offset of 1 in a socket at 2 on a parent at 10 ends at 13. If
        // the socket is not found, the parent's own transform is used.
        ComponentToWorld = Parent->GetSocketComponentSpaceTransform(AttachSocketName, SocketInComponent)
                               ? GetRelativeTransform() * (SocketInComponent * Parent->ComponentToWorld)
                               : GetRelativeTransform() * Parent->ComponentToWorld;
        // Inherited from the parent, because a moved socket further up shifts everything below it.
        // A socket name that was not found counts too, since a changed skeleton may have it.
        bComponentToWorldThroughSocket = Parent->bComponentToWorldThroughSocket || !AttachSocketName.IsNone();
    }
    ComponentToWorldSkeletonSerial = FReferenceSkeleton::GetChangeSerial();
    bComponentToWorldCurrent = true;
}

void USceneComponent::MarkStaleFromHere()
{
    bComponentToWorldCurrent = false;
    // Only the current ones are walked: below a stale component everything is stale already.
    std::vector<USceneComponent*> Pending;
    // A child's flag is cleared when it is put on the stack, so no child is added twice. The
    // explicit stack keeps deep trees from exhausting the call stack.
    for (USceneComponent* Component = this; Component;)
    {
        for (const TObjectPtr<USceneComponent>& ChildPtr : Component->AttachChildren.GetEntries())
        {
            USceneComponent* Child = ChildPtr.Get();
            if (Child && Child->bComponentToWorldCurrent)
            {
                Child->bComponentToWorldCurrent = false;
                Pending.push_back(Child);
            }
        }
        Component = nullptr;
        if (!Pending.empty())
        {
            Component = Pending.back();
            Pending.pop_back();
        }
    }
}

void USceneComponent::MarkChildrenComponentToWorldStale()
{
    for (const TObjectPtr<USceneComponent>& Child : AttachChildren.GetEntries())
    {
        if (USceneComponent* Component = Child.Get())
        {
            Component->MarkComponentToWorldStale();
        }
    }
}

FRotator USceneComponent::GetComponentRotation() const
{
    // Without a parent the stored angles are returned as they were set. Going through a quaternion
    // could change them, for instance a yaw of 270 into -90.
    return GetAttachParent() ? GetComponentTransform().Rotator() : RelativeRotation;
}

FVector USceneComponent::GetComponentVelocity() const
{
    return bSimulatePhysics ? PhysicsLinearVelocity : ComponentVelocity;
}

bool USceneComponent::DoesSocketExist(FName SocketName) const
{
    (void)SocketName;
    return false;
}

// False means there is no such socket and OutTransform was not written, so callers may read it
// only after true.
bool USceneComponent::GetSocketComponentSpaceTransform(FName SocketName, FTransform& OutTransform) const
{
    (void)SocketName;
    (void)OutTransform;
    return false;
}

FTransform USceneComponent::GetSocketTransform(FName SocketName) const
{
    FTransform SocketInComponent;
    return GetSocketComponentSpaceTransform(SocketName, SocketInComponent)
               ? SocketInComponent * GetComponentTransform()
               : GetComponentTransform();
}

void USceneComponent::OnComponentDestroyed(bool bPromoteChildren)
{
    USceneComponent* Parent = GetAttachParent();
    // If promotion is asked for but there is no valid parent, the children are detached in place
    // instead.
    const bool bPromote = bPromoteChildren && IsValid(Parent);
    // A copy, because attaching or detaching a child removes it from AttachChildren during the
    // loop.
    const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren.GetEntries();
    for (const TObjectPtr<USceneComponent>& ChildPtr : Children)
    {
        if (USceneComponent* Child = ChildPtr.Get())
        {
            if (bPromote)
            {
                // The child takes over the socket this component was attached to, and its relative
                // transform is recomputed so that it does not move in the world.
                Child->AttachInternal(Parent, FAttachmentTransformRules::KeepWorldTransform,
                                      AttachSocketName);
            }
            else
            {
                Child->DetachInternal(true);
            }
        }
    }
    // Comes after the children, whose world transforms are still worked out through this component
    // and its parent.
    DetachInternal(false);
    Super::OnComponentDestroyed(bPromoteChildren);
}

void USceneComponent::BeginDestroy()
{
    // Everything of this collection batch still exists here; anything freed earlier reads null.
    LeaveAttachParentList();
    for (const TObjectPtr<USceneComponent>& ChildPtr : AttachChildren.GetEntries())
    {
        USceneComponent* Child = ChildPtr.Get();
        if (Child && Child->GetAttachParent() == this)
        {
            // The fields are cleared directly instead of through DetachInternal, which would
            // change the list being walked. No world transform is carried over, so the child's
            // relative values now count as world values.
            Child->AttachParent = nullptr;
            Child->AttachSocketName = NAME_None;
            Child->AttachSlot = INDEX_NONE;
            Child->MarkComponentToWorldStale();
        }
    }
    AttachChildren.Empty();
    AttachParent = nullptr;
    bComponentToWorldCurrent = false;
    // The base class runs last, when the links to parent and children are already gone.
    Super::BeginDestroy();
}
