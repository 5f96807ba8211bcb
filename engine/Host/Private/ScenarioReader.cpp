#include "ScenarioReader.h"

#include "Components/ActorComponent.h"
#include "Engine/SkeletalMesh.h"
#include "EngineStartup.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Character.h"
#include "HostLimits.h"
#include "ReflectedValue.h"
#include "UObject/Class.h"
#include "UObject/Function.h"
#include "UObject/Property.h"

#include <cmath>
#include <unordered_set>

namespace GameHost
{
namespace
{
constexpr const char* LibraryTarget = "TVKScratchBPFuncLib";

// Checks object references while the scenario is read: nothing exists yet, so references are
// checked by name and class against the scenario's own actors and assets.
class FCheckingResolver final : public IObjectResolver
{
public:
    explicit FCheckingResolver(const FScenario& Scenario) : Scenario(Scenario) {}

    UObject* Resolve(const std::string& Reference, const UClass* Expected,
                     const FJsonCursor& At) const override
    {
        const std::string ExpectedName = Expected ? Expected->GetName().ToStdString() : std::string("Object");
        if (const size_t Dot = Reference.find('.'); Dot != std::string::npos)
        {
            const std::string ActorName = Reference.substr(0, Dot);
            if (!Scenario.FindActor(ActorName))
            {
                At.Fail("unknown actor '" + ActorName + "'");
            }
            if (Expected && !Expected->IsChildOf(UActorComponent::StaticClass()) &&
                !UActorComponent::StaticClass()->IsChildOf(Expected))
            {
                At.Fail("expected a reference to a " + ExpectedName + ", not to a component");
            }
            return nullptr;
        }
        const std::optional<size_t> ActorIndex = Scenario.FindActor(Reference);
        const FActorSpec* Actor = ActorIndex ? &Scenario.Actors[*ActorIndex] : nullptr;
        const bool bIsMesh = Scenario.HasMesh(Reference);
        if (!Actor && !bIsMesh)
        {
            At.Fail("unknown actor or skeletal mesh '" + Reference + "'");
        }
        if (Actor &&
            IsCompatible(Actor->bCharacter ? ACharacter::StaticClass() : AActor::StaticClass(), Expected))
        {
            return nullptr;
        }
        if (bIsMesh && IsCompatible(USkeletalMesh::StaticClass(), Expected))
        {
            return nullptr;
        }
        At.Fail("'" + Reference + "' is not a " + ExpectedName);
    }

private:
    static bool IsCompatible(const UClass* Class, const UClass* Expected)
    {
        return !Expected || Class->IsChildOf(Expected);
    }

    const FScenario& Scenario;
};

// Checks a value against its property by reading it into scratch storage.
void CheckValue(const FProperty* Property, const FJsonCursor& Json, const IObjectResolver& Resolver)
{
    FPropertyValue Scratch(Property);
    ReadPropertyValue(Property, Json, Scratch.Get(), Resolver);
}

// Actor and asset names become object names and parts of references: they must be names the
// engine can hold and references can split.
std::string ReadObjectName(const FJsonCursor& Json)
{
    const std::string Name = Json.String();
    if (Name.empty() || Name == "None")
    {
        Json.Fail("expected a non-empty name other than None");
    }
    if (Name.find('.') != std::string::npos)
    {
        Json.Fail("expected a name without '.'");
    }
    if (Name == LibraryTarget)
    {
        Json.Fail("the name TVKScratchBPFuncLib is taken by the function library");
    }
    return Name;
}

float ReadFloat(const FJsonCursor& Json)
{
    return static_cast<float>(Json.Number());
}

void ReadDeltaSeconds(const FJsonCursor& Json, FScenario& Scenario)
{
    const auto ReadOne = [](const FJsonCursor& Value)
    {
        const double Number = Value.Number();
        const float Delta = static_cast<float>(Number);
        if (!std::isfinite(Number) || !std::isfinite(Delta) || Number < 0.0)
        {
            Value.Fail("expected a finite number of 0 or more");
        }
        return Delta;
    };
    if (Json.Get().is_array())
    {
        if (Json.Size() == 0)
        {
            Json.Fail("expected a number or a non-empty array of numbers");
        }
        for (size_t Index = 0; Index < Json.Size(); ++Index)
        {
            Scenario.DeltaSeconds.push_back(ReadOne(Json.Element(Index)));
        }
    }
    else if (Json.IsNumber())
    {
        Scenario.DeltaSeconds.push_back(ReadOne(Json));
    }
    else
    {
        Json.Fail("expected a number or a non-empty array of numbers");
    }
}

FSkeletalMeshSpec ReadSkeletalMesh(const std::string& Key, const FJsonCursor& Asset)
{
    const FJson KeyText(Key);
    FSkeletalMeshSpec Mesh;
    Mesh.Name = ReadObjectName(FJsonCursor(KeyText, Asset.GetPlace()));
    Asset.ExpectObject({"bones"}, {"bones"});
    const FJsonCursor Bones = Asset.Member("bones");
    Bones.ExpectArray();
    std::unordered_set<std::string> BoneNames;
    for (size_t Index = 0; Index < Bones.Size(); ++Index)
    {
        const FJsonCursor BoneJson = Bones.Element(Index);
        BoneJson.ExpectObject({"name", "parent", "rotation", "translation", "scale"}, {"name"});
        FBoneSpec Bone;
        const FJsonCursor NameJson = BoneJson.Member("name");
        Bone.Name = NameJson.String();
        if (Bone.Name.empty() || Bone.Name == "None")
        {
            NameJson.Fail("expected a non-empty bone name other than None");
        }
        if (!BoneNames.insert(Bone.Name).second)
        {
            NameJson.Fail("duplicate bone name '" + Bone.Name + "'");
        }
        if (BoneJson.Has("parent"))
        {
            Bone.Parent = static_cast<int32_t>(BoneJson.Member("parent").Integer(
                -1, int64_t(Index) - 1, "expected -1 or the index of an earlier bone"));
        }
        Bone.LocalPose = FTransform::Identity;
        if (BoneJson.Has("rotation"))
        {
            Bone.LocalPose.SetRotation(BoneJson.Member("rotation").Quat());
        }
        if (BoneJson.Has("translation"))
        {
            Bone.LocalPose.SetTranslation(BoneJson.Member("translation").Vector());
        }
        if (BoneJson.Has("scale"))
        {
            Bone.LocalPose.SetScale3D(BoneJson.Member("scale").Vector());
        }
        Mesh.Bones.push_back(Bone);
    }
    return Mesh;
}

void ReadSkeletalMeshes(const FJsonCursor& Json, FScenario& Scenario)
{
    Json.ExpectObject();
    Json.ForEachMember(
        [&](const std::string& Key, const FJsonCursor& Asset)
        {
            // Keys of one object are distinct: the parser keeps the last value of a repeated key.
            Scenario.MeshIndexByName.emplace(Key, Scenario.SkeletalMeshes.size());
            Scenario.SkeletalMeshes.push_back(ReadSkeletalMesh(Key, Asset));
        });
}

void ReadActors(const FJsonCursor& Json, FScenario& Scenario, const UClass* LeaningClass)
{
    Json.ExpectArray();
    for (size_t Index = 0; Index < Json.Size(); ++Index)
    {
        const FJsonCursor ActorJson = Json.Element(Index);
        ActorJson.ExpectObject({"name", "class", "rotation", "velocity", "acceleration", "max_walk_speed",
                                "controller", "control_rotation", "mesh", "leaning"},
                               {"name"});
        FActorSpec Actor;
        const FJsonCursor NameJson = ActorJson.Member("name");
        Actor.Name = ReadObjectName(NameJson);
        if (Scenario.FindActor(Actor.Name))
        {
            NameJson.Fail("duplicate actor name '" + Actor.Name + "'");
        }
        if (ActorJson.Has("class"))
        {
            const FJsonCursor ClassJson = ActorJson.Member("class");
            const std::string Class = ClassJson.String();
            if (Class != "Character" && Class != "Actor")
            {
                ClassJson.Fail("expected \"Character\" or \"Actor\"");
            }
            Actor.bCharacter = Class == "Character";
        }
        if (!Actor.bCharacter)
        {
            for (const char* Key :
                 {"velocity", "acceleration", "max_walk_speed", "controller", "control_rotation", "mesh"})
            {
                if (ActorJson.Has(Key))
                {
                    ActorJson.Member(Key).Fail("for characters only");
                }
            }
        }
        if (ActorJson.Has("rotation"))
        {
            Actor.Rotation = ActorJson.Member("rotation").Rotator();
        }
        if (ActorJson.Has("velocity"))
        {
            Actor.Velocity = ActorJson.Member("velocity").Vector();
        }
        if (ActorJson.Has("acceleration"))
        {
            Actor.Acceleration = ActorJson.Member("acceleration").Vector();
        }
        if (ActorJson.Has("max_walk_speed"))
        {
            Actor.MaxWalkSpeed = ReadFloat(ActorJson.Member("max_walk_speed"));
        }
        if (ActorJson.Has("controller"))
        {
            Actor.bController = ActorJson.Member("controller").Bool();
        }
        if (ActorJson.Has("control_rotation"))
        {
            if (!Actor.bController)
            {
                ActorJson.Member("control_rotation").Fail("the actor has no controller");
            }
            Actor.ControlRotation = ActorJson.Member("control_rotation").Rotator();
        }
        Actor.bHasMesh = Actor.bCharacter;
        if (ActorJson.Has("mesh"))
        {
            const FJsonCursor MeshJson = ActorJson.Member("mesh");
            if (MeshJson.IsNull())
            {
                Actor.bHasMesh = false;
            }
            else
            {
                MeshJson.ExpectObject({"relative_location", "relative_rotation", "skeletal_mesh"});
                if (MeshJson.Has("relative_location"))
                {
                    Actor.MeshRelativeLocation = MeshJson.Member("relative_location").Vector();
                }
                if (MeshJson.Has("relative_rotation"))
                {
                    Actor.MeshRelativeRotation = MeshJson.Member("relative_rotation").Rotator();
                }
                if (MeshJson.Has("skeletal_mesh") && !MeshJson.Member("skeletal_mesh").IsNull())
                {
                    const FJsonCursor AssetJson = MeshJson.Member("skeletal_mesh");
                    Actor.MeshAsset = AssetJson.String();
                    if (!Scenario.HasMesh(Actor.MeshAsset))
                    {
                        AssetJson.Fail("unknown skeletal mesh '" + Actor.MeshAsset + "'");
                    }
                }
            }
        }
        if (ActorJson.Has("leaning"))
        {
            const FJsonCursor LeaningJson = ActorJson.Member("leaning");
            LeaningJson.ExpectObject();
            Actor.bLeaning = true;
            LeaningJson.ForEachMember(
                [&](const std::string& Key, const FJsonCursor& PropertyJson)
                {
                    const FProperty* Property = LeaningClass->FindPropertyByName(FName(Key));
                    if (!Property || Key.empty() || Key == "None" || !Property->HasAnyPropertyFlags(CPF_Edit))
                    {
                        PropertyJson.Fail("unknown property of LeaningComponentBase");
                    }
                    // References reach the actors before this one.
                    CheckValue(Property, PropertyJson, FCheckingResolver(Scenario));
                    Actor.LeaningEdits.push_back(
                        FPropertyValueSpec{Property, PropertyJson.Get(), PropertyJson.GetPlace()});
                });
        }
        Scenario.ActorIndexByName.emplace(Actor.Name, Scenario.Actors.size());
        Scenario.Actors.push_back(std::move(Actor));
    }
}

int64_t ReadFrame(const FJsonCursor& Json, const FScenario& Scenario)
{
    if (Scenario.Frames == 0)
    {
        Json.Fail("no frame exists: frames is 0");
    }
    const std::string Expected = "expected an integer from 0 to " + std::to_string(Scenario.Frames - 1);
    return Json.Integer(0, Scenario.Frames - 1, Expected.c_str());
}

// The actor a key or call names, or the first actor.
size_t ReadActorReference(const FJsonCursor& Entry, const char* Key, const FScenario& Scenario)
{
    if (!Entry.Has(Key))
    {
        if (Scenario.Actors.empty())
        {
            Entry.Fail("there is no actor to apply this to");
        }
        return 0;
    }
    const FJsonCursor Json = Entry.Member(Key);
    const std::string Name = Json.String();
    const std::optional<size_t> Index = Scenario.FindActor(Name);
    if (!Index)
    {
        Json.Fail("unknown actor '" + Name + "'");
    }
    return *Index;
}

void ReadKeys(const FJsonCursor& Json, FScenario& Scenario)
{
    Json.ExpectArray();
    for (size_t Index = 0; Index < Json.Size(); ++Index)
    {
        const FJsonCursor KeyJson = Json.Element(Index);
        KeyJson.ExpectObject({"frame", "actor", "rotation", "yaw_rate", "velocity", "acceleration",
                              "max_walk_speed", "control_rotation", "mesh_relative_rotation",
                              "mesh_relative_location", "destroy"},
                             {"frame"});
        FKeySpec Key;
        Key.Frame = ReadFrame(KeyJson.Member("frame"), Scenario);
        Key.Actor = ReadActorReference(KeyJson, "actor", Scenario);
        const FActorSpec& Actor = Scenario.Actors[Key.Actor];
        const auto CharacterOnly = [&](const char* Name)
        {
            if (!Actor.bCharacter)
            {
                KeyJson.Member(Name).Fail("for characters only");
            }
            return KeyJson.Member(Name);
        };
        const auto MeshOnly = [&](const char* Name)
        {
            const FJsonCursor Member = CharacterOnly(Name);
            if (!Actor.bHasMesh)
            {
                Member.Fail("the actor has no mesh");
            }
            return Member;
        };
        if (KeyJson.Has("rotation"))
        {
            Key.Rotation = KeyJson.Member("rotation").Rotator();
        }
        if (KeyJson.Has("yaw_rate"))
        {
            Key.YawRate = KeyJson.Member("yaw_rate").Number();
        }
        if (KeyJson.Has("velocity"))
        {
            Key.Velocity = CharacterOnly("velocity").Vector();
        }
        if (KeyJson.Has("acceleration"))
        {
            Key.Acceleration = CharacterOnly("acceleration").Vector();
        }
        if (KeyJson.Has("max_walk_speed"))
        {
            Key.MaxWalkSpeed = ReadFloat(CharacterOnly("max_walk_speed"));
        }
        if (KeyJson.Has("control_rotation"))
        {
            const FJsonCursor Member = CharacterOnly("control_rotation");
            if (!Actor.bController)
            {
                Member.Fail("the actor has no controller");
            }
            Key.ControlRotation = Member.Rotator();
        }
        if (KeyJson.Has("mesh_relative_rotation"))
        {
            Key.MeshRelativeRotation = MeshOnly("mesh_relative_rotation").Rotator();
        }
        if (KeyJson.Has("mesh_relative_location"))
        {
            Key.MeshRelativeLocation = MeshOnly("mesh_relative_location").Vector();
        }
        if (KeyJson.Has("destroy"))
        {
            const FJsonCursor Member = KeyJson.Member("destroy");
            const std::string What = Member.String();
            if (What == "actor")
            {
                Key.Destroy = EDestroyTarget::Actor;
            }
            else if (What == "mesh")
            {
                MeshOnly("destroy");
                Key.Destroy = EDestroyTarget::Mesh;
            }
            else if (What == "leaning")
            {
                if (!Actor.bLeaning)
                {
                    Member.Fail("the actor has no leaning component");
                }
                Key.Destroy = EDestroyTarget::Leaning;
            }
            else
            {
                Member.Fail("expected \"actor\", \"mesh\" or \"leaning\"");
            }
        }
        Scenario.Keys.push_back(std::move(Key));
    }
}

void ReadCalls(const FJsonCursor& Json, FScenario& Scenario, UClass* LeaningClass, UClass* LibraryClass,
               const IObjectResolver& Resolver)
{
    Json.ExpectArray();
    for (size_t Index = 0; Index < Json.Size(); ++Index)
    {
        const FJsonCursor CallJson = Json.Element(Index);
        CallJson.ExpectObject({"frame", "target", "function", "args"}, {"frame", "function"});
        FCallSpec Call;
        Call.Frame = ReadFrame(CallJson.Member("frame"), Scenario);
        const FJsonCursor FunctionJson = CallJson.Member("function");
        const std::string FunctionName = FunctionJson.String();
        const FName Name(FunctionName);
        const bool bValidName = !FunctionName.empty() && FunctionName != "None";

        UClass* TargetClass = nullptr;
        if (CallJson.Has("target"))
        {
            const FJsonCursor TargetJson = CallJson.Member("target");
            Call.Target = TargetJson.String();
            if (Call.Target == LibraryTarget)
            {
                TargetClass = LibraryClass;
            }
            else
            {
                const std::optional<size_t> Actor = Scenario.FindActor(Call.Target);
                if (!Actor)
                {
                    TargetJson.Fail("unknown actor '" + Call.Target + "'");
                }
                if (!Scenario.Actors[*Actor].bLeaning)
                {
                    TargetJson.Fail("the actor has no leaning component");
                }
                Call.Actor = Actor;
                TargetClass = LeaningClass;
            }
        }
        else if (bValidName && LeaningClass->FindFunctionByName(Name))
        {
            if (Scenario.Actors.empty() || !Scenario.Actors[0].bLeaning)
            {
                FunctionJson.Fail("the first actor has no leaning component to call " + FunctionName + " on");
            }
            Call.Actor = 0;
            Call.Target = Scenario.Actors[0].Name;
            TargetClass = LeaningClass;
        }
        else
        {
            Call.Target = LibraryTarget;
            TargetClass = LibraryClass;
        }
        Call.Function = bValidName ? TargetClass->FindFunctionByName(Name) : nullptr;
        if (!Call.Function)
        {
            FunctionJson.Fail(
                "unknown function '" + FunctionName + "'" +
                (CallJson.Has("target") ? " of " + TargetClass->GetName().ToStdString() : std::string()));
        }

        if (CallJson.Has("args"))
        {
            const FJsonCursor Args = CallJson.Member("args");
            Args.ExpectObject();
            Args.ForEachMember(
                [&](const std::string& Key, const FJsonCursor& ArgJson)
                {
                    const FProperty* Parameter = Call.Function->FindPropertyByName(FName(Key));
                    if (!Parameter || Key.empty() || Key == "None" ||
                        Parameter->HasAnyPropertyFlags(CPF_ReturnParm))
                    {
                        ArgJson.Fail("unknown parameter of " + FunctionName);
                    }
                    CheckValue(Parameter, ArgJson, Resolver);
                    Call.Arguments.push_back(
                        FPropertyValueSpec{Parameter, ArgJson.Get(), ArgJson.GetPlace()});
                });
        }
        Scenario.Calls.push_back(std::move(Call));
    }
}
} // namespace

FScenario ReadScenario(const FJson& Document)
{
    UClass* LeaningClass = FindLeaningComponentClass();
    UClass* LibraryClass = FindFunctionLibraryClass();
    if (!LeaningClass || !LibraryClass)
    {
        throw FScenarioError("", "the game's modules are not registered with the engine");
    }

    const FJsonCursor Root(Document, "");
    Root.ExpectObject({"frames", "delta_seconds", "skeletal_meshes", "actors", "keys", "calls"}, {"frames"});
    FScenario Scenario;
    Scenario.Frames = Root.Member("frames").Integer(
        0, MaxFrames, ("expected an integer from 0 to " + std::to_string(MaxFrames)).c_str());
    if (Root.Has("delta_seconds"))
    {
        ReadDeltaSeconds(Root.Member("delta_seconds"), Scenario);
    }
    if (Root.Has("skeletal_meshes"))
    {
        ReadSkeletalMeshes(Root.Member("skeletal_meshes"), Scenario);
    }
    if (Root.Has("actors"))
    {
        ReadActors(Root.Member("actors"), Scenario, LeaningClass);
    }
    const FCheckingResolver Resolver(Scenario);
    if (Root.Has("keys"))
    {
        ReadKeys(Root.Member("keys"), Scenario);
    }
    if (Root.Has("calls"))
    {
        ReadCalls(Root.Member("calls"), Scenario, LeaningClass, LibraryClass, Resolver);
    }
    return Scenario;
}
} // namespace GameHost
