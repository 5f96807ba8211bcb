#include "Components/SceneComponent.h"

#include "Engine/LiveObjects.h"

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

USceneComponent::USceneComponent(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

FTransform USceneComponent::GetRelativeTransform() const
{
    return FTransform(RelativeRotation.Quaternion(), RelativeLocation, RelativeScale3D);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep,
                                          FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
    (void)bSweep;
    (void)Teleport;
    if (OutSweepHitResult)
    {
        *OutSweepHitResult = FHitResult();
    }
    if (!NewRotation.Equals(RelativeRotation, double(KINDA_SMALL_NUMBER)))
    {
        RelativeRotation = NewRotation;
    }
}

bool USceneComponent::CanAttachTo(const USceneComponent* Parent) const
{
    return IsValid(Parent) && Parent != this && !Parent->IsAttachedTo(this);
}

void USceneComponent::SetupAttachment(USceneComponent* Parent, FName SocketName)
{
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
    const FTransform OldWorld = GetComponentTransform();
    DetachInternal(false);
    AttachParent = Parent;
    AttachSocketName = SocketName;
    Parent->AttachChildren.AddUnique(this);

    const FTransform Socket = Parent->GetSocketTransform(SocketName);
    RelativeLocation =
        ByRule(Rules.LocationRule, RelativeLocation,
               Socket.InverseTransformPosition(OldWorld.GetTranslation()), FVector::ZeroVector);
    RelativeRotation =
        ByRule(Rules.RotationRule, RelativeRotation,
               Socket.InverseTransformRotation(OldWorld.GetRotation()).Rotator(), FRotator::ZeroRotator);
    RelativeScale3D = ByRule(Rules.ScaleRule, RelativeScale3D,
                             OldWorld.GetScale3D() * FTransform::GetSafeScaleReciprocal(Socket.GetScale3D()),
                             FVector::OneVector);
}

void USceneComponent::DetachInternal(bool bKeepWorldTransform)
{
    USceneComponent* Parent = AttachParent.Get();
    if (Parent && bKeepWorldTransform)
    {
        const FTransform World = GetComponentTransform();
        RelativeLocation = World.GetTranslation();
        RelativeRotation = World.Rotator();
        RelativeScale3D = World.GetScale3D();
    }
    if (Parent)
    {
        Parent->AttachChildren.Remove(TObjectPtr<USceneComponent>(this));
    }
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
}

const TArray<TObjectPtr<USceneComponent>>& USceneComponent::GetAttachChildren() const
{
    RemoveDeadEntries(AttachChildren);
    return AttachChildren;
}

bool USceneComponent::IsAttachedTo(const USceneComponent* Ancestor) const
{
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
    const USceneComponent* Parent = GetAttachParent();
    return Parent ? GetRelativeTransform() * Parent->GetSocketTransform(AttachSocketName)
                  : GetRelativeTransform();
}

FRotator USceneComponent::GetComponentRotation() const
{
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

FTransform USceneComponent::GetSocketTransform(FName SocketName) const
{
    (void)SocketName;
    return GetComponentTransform();
}

void USceneComponent::OnComponentDestroyed(bool bPromoteChildren)
{
    USceneComponent* Parent = GetAttachParent();
    const bool bPromote = bPromoteChildren && IsValid(Parent);
    const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren;
    for (const TObjectPtr<USceneComponent>& ChildPtr : Children)
    {
        if (USceneComponent* Child = ChildPtr.Get())
        {
            if (bPromote)
            {
                Child->AttachInternal(Parent, FAttachmentTransformRules::KeepWorldTransform,
                                      AttachSocketName);
            }
            else
            {
                Child->DetachInternal(true);
            }
        }
    }
    DetachInternal(false);
    Super::OnComponentDestroyed(bPromoteChildren);
}

void USceneComponent::BeginDestroy()
{
    // Everything of this collection batch still exists here; anything freed earlier reads null.
    if (USceneComponent* Parent = GetAttachParent())
    {
        Parent->AttachChildren.Remove(TObjectPtr<USceneComponent>(this));
    }
    for (const TObjectPtr<USceneComponent>& ChildPtr : AttachChildren)
    {
        USceneComponent* Child = ChildPtr.Get();
        if (Child && Child->GetAttachParent() == this)
        {
            Child->AttachParent = nullptr;
            Child->AttachSocketName = NAME_None;
        }
    }
    AttachChildren.Empty();
    AttachParent = nullptr;
    Super::BeginDestroy();
}
