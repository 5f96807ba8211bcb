#pragma once

#include "Components/ActorComponent.h"
#include "Engine/OrderedSlotList.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Misc/CacheLine.h"

// A component with a transform relative to its attach parent (relative location, rotation in
// degrees, scale). Its world transform is the relative one followed by the parent's socket
// transform, up the attach-parent chain; without a parent the relative transform is the world one.
//
// The world transform is kept once computed, and marked stale, with everything attached below,
// when anything it is made of changes: a relative part, the attachment or socket, a parent's pose
// or mesh, a parent leaving. A stale one is computed again from the nearest current ancestor down,
// each step the same product as the walk up the chain, so the bits are the walk's. Every
// component below a stale one is stale too, so marking stops at one that already is.
class USceneComponent : public UActorComponent
{
    DECLARE_ENGINE_CLASS(USceneComponent, UActorComponent)

public:
    USceneComponent(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    FVector GetRelativeLocation() const { return RelativeLocation; }
    FRotator GetRelativeRotation() const { return RelativeRotation; }
    FVector GetRelativeScale3D() const { return RelativeScale3D; }
    FTransform GetRelativeTransform() const;
    void SetRelativeLocation(FVector NewLocation)
    {
        RelativeLocation = NewLocation;
        MarkComponentToWorldStale();
    }
    // Leaves the rotation as it is when every axis of NewRotation is within 1e-4 degrees of the
    // current one (difference reduced to (-180, 180]); otherwise stores NewRotation exactly, not
    // normalised. Nothing sweeps or simulates here: OutSweepHitResult, when given, is reset.
    void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false,
                             FHitResult* OutSweepHitResult = nullptr,
                             ETeleportType Teleport = ETeleportType::None);
    void SetRelativeScale3D(FVector NewScale3D)
    {
        RelativeScale3D = NewScale3D;
        MarkComponentToWorldStale();
    }
    // Stores the rotation exactly, with no tolerance test: for setting up a scene, not for gameplay.
    void SetRelativeRotation_Direct(const FRotator& NewRotation)
    {
        RelativeRotation = NewRotation;
        MarkComponentToWorldStale();
    }

    // Attaches to Parent keeping the relative transform; meant for constructors. A null Parent
    // detaches.
    void SetupAttachment(USceneComponent* Parent, FName SocketName = NAME_None);
    // Attaches to Parent at SocketName, treating each part of the relative transform by its rule
    // (SnapToTarget: that part becomes the identity at the socket). False, and nothing changed,
    // for a null or flagged parent, for this component itself and for one of its descendants.
    // Constant time for a component without children; else the check walks up from Parent.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules,
                           FName SocketName = NAME_None);
    // Leaves the attach parent, keeping the world transform when bKeepWorldTransform (else the
    // relative transform stays as it is).
    void DetachFromComponent(bool bKeepWorldTransform = true);

    USceneComponent* GetAttachParent() const { return AttachParent.Get(); }
    FName GetAttachSocketName() const { return AttachSocketName; }
    // The attached children in the order of attachment, leaving out flagged ones. Attaching and
    // detaching take constant time (amortised) however many children a parent has.
    TArray<TObjectPtr<USceneComponent>> GetAttachChildren() const;
    // True when Ancestor is this component's parent, its parent's parent, and so on.
    bool IsAttachedTo(const USceneComponent* Ancestor) const;

    // The world transform: constant time while it is current, else the stale part of the chain.
    FTransform GetComponentTransform() const;
    FVector GetComponentLocation() const { return GetComponentTransform().GetTranslation(); }
    // Without a parent: the relative rotation exactly, with no trip through a quaternion.
    FRotator GetComponentRotation() const;
    // GetComponentRotation().Vector(): (1, 0, 0) turned into world space.
    FVector GetForwardVector() const { return GetComponentRotation().Vector(); }

    bool IsSimulatingPhysics() const { return bSimulatePhysics; }
    void SetSimulatePhysics(bool bSimulate) { bSimulatePhysics = bSimulate; }
    // Nothing integrates it: the velocity is what was last set.
    FVector GetPhysicsLinearVelocity() const { return PhysicsLinearVelocity; }
    void SetPhysicsLinearVelocity(FVector NewVelocity) { PhysicsLinearVelocity = NewVelocity; }
    // The physics velocity while simulating, else ComponentVelocity.
    FVector GetComponentVelocity() const;

    // Sockets: the base has none; its socket transform is the component transform.
    virtual bool DoesSocketExist(FName SocketName) const;
    // World transform of the socket: its component-space transform followed by the component
    // transform; the component transform for no such socket.
    FTransform GetSocketTransform(FName SocketName) const;

    void BeginDestroy() override;

protected:
    void OnComponentDestroyed(bool bPromoteChildren) override;

    // The socket's transform relative to this component; false (OutTransform untouched) for no
    // such socket. A subclass whose sockets move calls MarkChildrenComponentToWorldStale when
    // they do; one whose sockets read a skeleton relies on the skeletons' change serial.
    virtual bool GetSocketComponentSpaceTransform(FName SocketName, FTransform& OutTransform) const;

    // Marks this component's world transform stale, and so every one attached below it.
    void MarkComponentToWorldStale()
    {
        if (bComponentToWorldCurrent)
        {
            MarkStaleFromHere();
        }
    }
    // Marks the world transforms attached below this component stale (its sockets moved).
    void MarkChildrenComponentToWorldStale();

private:
    bool CanAttachTo(const USceneComponent* Parent) const;
    // Re-parents with the rules; Parent is valid and forms no cycle.
    void AttachInternal(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName);
    void DetachInternal(bool bKeepWorldTransform);
    // Leaves the parent's list of children (the attach parent itself is left to the caller).
    void LeaveAttachParentList();
    // Marks this current component and the current ones below it stale.
    void MarkStaleFromHere();

    bool IsComponentToWorldCurrent() const;
    // Computes the stale world transforms from the nearest current ancestor down to this one.
    void UpdateComponentToWorld() const;
    // The world transform from the relative one and the parent's, which is current.
    void ComputeComponentToWorld() const;

    // The members, in the order of their place in memory. What a frame reads of a moving
    // component (its relative rotation and location and whether its world transform is current,
    // and for a root its parent and physics switch) shares one cache line; what it does not read
    // comes before (filling the line the base class ends on) and after.
    FVector RelativeScale3D = FVector::OneVector;
    alignas(CacheLineBytes) FRotator RelativeRotation;
    FVector RelativeLocation;
    TObjectPtr<USceneComponent> AttachParent;
    // The kept world transform (ComponentToWorld below) is valid while this is set.
    mutable bool bComponentToWorldCurrent = false;
    bool bSimulatePhysics = false;
    // The kept world transform went through a named socket on the way up: it also needs the
    // skeletons' change serial to be the one it was computed at, since a skeleton that changes
    // does not know who reads it.
    mutable bool bComponentToWorldThroughSocket = false;
    FName AttachSocketName;

    // The components attached to this one; each remembers its slot here (AttachSlot).
    TOrderedSlotList<USceneComponent> AttachChildren;
    int32 AttachSlot = INDEX_NONE;

public:
    // The velocity of a component that is moved rather than simulated.
    FVector ComponentVelocity;

private:
    FVector PhysicsLinearVelocity;
    mutable FTransform ComponentToWorld;
    mutable uint64 ComponentToWorldSkeletonSerial = 0;
};
