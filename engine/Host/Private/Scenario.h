#pragma once

#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "TraceWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class FProperty;
class UClass;
class UFunction;

namespace GameHost
{
// A checked scenario: everything a run needs, with reflected properties and functions already
// found. JSON values kept here were checked against their properties when the scenario was read.

struct FBoneSpec
{
    std::string Name;
    int32_t Parent = -1;
    FTransform LocalPose;
};

struct FSkeletalMeshSpec
{
    std::string Name;
    std::vector<FBoneSpec> Bones;
};

// A checked value for a reflected property: an editor value of the component, or a call's argument
// (the property is then a parameter of the function).
struct FPropertyValueSpec
{
    const FProperty* Property = nullptr;
    FJson Value;
    std::string Place;
};

struct FActorSpec
{
    std::string Name;
    bool bCharacter = true;
    FRotator Rotation;
    FVector Velocity;
    FVector Acceleration;
    float MaxWalkSpeed = 600.f;
    bool bController = true;
    FRotator ControlRotation;
    // A character's mesh: absent only with "mesh": null.
    bool bHasMesh = true;
    FVector MeshRelativeLocation;
    FRotator MeshRelativeRotation;
    std::string MeshAsset;
    bool bLeaning = false;
    std::vector<FPropertyValueSpec> LeaningEdits;
};

enum class EDestroyTarget
{
    Actor,
    Mesh,
    Leaning,
};

struct FKeySpec
{
    int64_t Frame = 0;
    size_t Actor = 0;
    std::optional<FRotator> Rotation;
    std::optional<double> YawRate;
    std::optional<FVector> Velocity;
    std::optional<FVector> Acceleration;
    std::optional<float> MaxWalkSpeed;
    std::optional<FRotator> ControlRotation;
    std::optional<FRotator> MeshRelativeRotation;
    std::optional<FVector> MeshRelativeLocation;
    std::optional<EDestroyTarget> Destroy;
};

struct FCallSpec
{
    int64_t Frame = 0;
    // The target as the trace names it: an actor's name, or the library's class name.
    std::string Target;
    // The actor whose leaning component is called; none for the library.
    std::optional<size_t> Actor;
    UFunction* Function = nullptr;
    std::vector<FPropertyValueSpec> Arguments;
};

struct FScenario
{
    int64_t Frames = 0;
    // One delta per frame given; frames past the end use the last one.
    std::vector<float> DeltaSeconds;
    std::vector<FSkeletalMeshSpec> SkeletalMeshes;
    std::vector<FActorSpec> Actors;
    // In file order; a run applies those of each frame in this order.
    std::vector<FKeySpec> Keys;
    std::vector<FCallSpec> Calls;
    // The entries above by name, so that no reference searches a list.
    std::unordered_map<std::string, size_t> ActorIndexByName;
    std::unordered_map<std::string, size_t> MeshIndexByName;

    std::optional<size_t> FindActor(const std::string& Name) const
    {
        const auto Found = ActorIndexByName.find(Name);
        return Found != ActorIndexByName.end() ? std::optional<size_t>(Found->second) : std::nullopt;
    }
    bool HasMesh(const std::string& Name) const { return MeshIndexByName.count(Name) != 0; }

    float GetDeltaSeconds(int64_t Frame) const
    {
        if (DeltaSeconds.empty())
        {
            return 1.f / 60.f;
        }
        return Frame < int64_t(DeltaSeconds.size()) ? DeltaSeconds[size_t(Frame)] : DeltaSeconds.back();
    }
};
} // namespace GameHost
