/*
 * Plays one scenario in a world of its own and records how the leaning components behave. One run
 * object holds all the state: setup fills the asset map and a list of live actors with the same
 * indexes as the scenario's actors, so an index found in a key or call works on both. That object
 * is also the resolver and namer for the value reader and writer, turning names in the scenario
 * into live objects and live objects back into names. Actors and leaning components are held
 * weakly, since keys and ticks may destroy them, so each use looks them up again.
 */
#include "ScenarioRunner.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "EngineStartup.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "ReflectedValue.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/Package.h"
#include "UObject/Property.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <map>
#include <unordered_map>

namespace GameHost
{
namespace
{
// The run-time side of one scenario actor, at the same index in Live as in Scenario.Actors. The
// entry stays when its objects are destroyed; the weak pointers then give null.
struct FLiveActor
{
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UActorComponent> Leaning;
    // Empty until a key gives a rate. It then holds for every later frame until another key
    // replaces it.
    std::optional<double> YawRate;
};

// Good for a single run: Run fills the members, and after TearDown the raw pointers to the world,
// package and assets no longer point to anything usable.
class FRun final : public IObjectResolver, public IObjectNamer
{
public:
    // Both references are kept, not copied, so the scenario and the writer must outlive the run.
    // The frame maps in Run also point into the scenario.
    FRun(const FScenario& Scenario, FTraceWriter& Writer) : Scenario(Scenario), Writer(Writer) {}

    void Run()
    {
        LeaningClass = FindLeaningComponentClass();
        LibraryClass = FindFunctionLibraryClass();
        // The order of these names matters: WriteFrameRows takes the getters by index, 0 for
        // GetLeanAngle up to 3 for GetOverallAnglePrecise.
        for (const char* Getter :
             {"GetLeanAngle", "GetPreciseLeanAngle", "GetOverallAngle", "GetOverallAnglePrecise"})
        {
            Getters.push_back(LeaningClass->FindFunctionByName(FName(Getter)));
        }
        LeanIntensity = LeaningClass->FindPropertyByName(FName("LeanIntensity"));
        LeanLimit = LeaningClass->FindPropertyByName(FName("LeanLimit_inDegree"));
        Activation = LeaningClass->FindPropertyByName(FName("ComponentActivation"));

        SetUp();
        // A multimap keeps entries of equal frame in the order they were added. Two keys for one
        // actor in frame 3 are thus applied in scenario order, and where both set a value the
        // later one stands.
        std::multimap<int64_t, const FKeySpec*> KeysByFrame;
        for (const FKeySpec& Key : Scenario.Keys)
        {
            KeysByFrame.emplace(Key.Frame, &Key);
        }
        std::multimap<int64_t, const FCallSpec*> CallsByFrame;
        for (const FCallSpec& Call : Scenario.Calls)
        {
            CallsByFrame.emplace(Call.Frame, &Call);
        }
        for (int64_t Frame = 0; Frame < Scenario.Frames; ++Frame)
        {
            const float Delta = Scenario.GetDeltaSeconds(Frame);
            // Calls run before the tick, so the world must already hold this frame's delta when
            // they are made.
            World->SetDeltaSeconds(Delta);
            ApplyKeys(KeysByFrame.equal_range(Frame));
            // A frame without calls gives an empty range, and the loop body is skipped.
            for (auto [It, End] = CallsByFrame.equal_range(Frame); It != End; ++It)
            {
                MakeCall(Frame, *It->second);
            }
            World->Tick(LEVELTICK_All, Delta);
            // Collecting before the rows are written means that a leaning component destroyed in
            // this frame no longer gets a row for it.
            CollectGarbage();
            WriteFrameRows(Frame);
        }
        TearDown();
    }

    // IObjectResolver: references resolve to live objects of the expected class, else to null.
    UObject* Resolve(const std::string& Reference, const UClass* Expected, const FJsonCursor&) const override
    {
        UObject* Found = nullptr;
        // A dot separates an actor from an object inside it: "Hero.Body" looks for Body within the
        // live actor Hero. Only the first dot splits, and if the actor is gone the result is null.
        if (const size_t Dot = Reference.find('.'); Dot != std::string::npos)
        {
            if (AActor* Actor = FindLiveActor(Reference.substr(0, Dot)))
            {
                Found = StaticFindObjectFast(Actor, FName(Reference.substr(Dot + 1)));
            }
        }
        else
        {
            Found = FindLiveActor(Reference);
            // An actor and an asset may share a name, and the expected class decides between them.
            // If both are called "Body" and a skeletal mesh is expected, the actor fails the class
            // test and the asset is taken. With no expected class the live actor wins.
            if (!Found || (Expected && !Found->IsA(Expected)))
            {
                const auto Asset = Assets.find(Reference);
                Found = Asset != Assets.end() ? Asset->second : nullptr;
            }
        }
        // Assets and objects found through a dot have not been tested against the class yet, so
        // the test is made here for all paths.
        return IsValid(Found) && (!Expected || Found->IsA(Expected)) ? Found : nullptr;
    }

    // IObjectNamer
    FJson Reference(const UObject* Object) const override
    {
        if (!Object)
        {
            return nullptr;
        }
        // Components are written as owner, dot, name, the form that Resolve reads. A component
        // without an owner gives its name alone.
        if (const UActorComponent* Component = Cast<UActorComponent>(Object))
        {
            const AActor* Owner = Component->GetOwner();
            return Owner ? Owner->GetName().ToStdString() + "." + Component->GetName().ToStdString()
                         : Component->GetName().ToStdString();
        }
        return Object->GetName().ToStdString();
    }

    // Gives the details of a skeletal mesh component; other objects, and null, get the plain
    // reference. The objects it points to are written with Reference and not described in turn, so
    // a chain of attached components cannot recurse.
    FJson Describe(const UObject* Object) const override
    {
        const USkeletalMeshComponent* Component = Cast<USkeletalMeshComponent>(Object);
        if (!Component)
        {
            return Reference(Object);
        }
        const AActor* Owner = Component->GetOwner();
        FJson Tags = FJson::array();
        for (const FName& Tag : Component->ComponentTags)
        {
            Tags.push_back(Tag.GetPlainString());
        }
        // Without an owner there is no list to be in, and the answer is false.
        const bool bInInstanceComponents = Owner && Owner->IsInstanceComponent(Component);
        FJson Result = FJson::object();
        Result["name"] = Component->GetName().ToStdString();
        Result["owner"] = Reference(Owner);
        Result["skeletal_mesh"] = Reference(Component->SkeletalMesh.Get());
        Result["attach_parent"] = Reference(Component->GetAttachParent());
        Result["attach_socket"] = Component->GetAttachSocketName().GetPlainString();
        Result["master_pose"] = Reference(Component->MasterPoseComponent.Get());
        Result["tags"] = Tags;
        Result["registered"] = Component->IsRegistered();
        Result["in_instance_components"] = bInInstanceComponents;
        return Result;
    }

private:
    // Null both for a name the scenario does not have and for an actor that has been destroyed. It
    // indexes Live with the scenario's index, so Live must have its full size before this is
    // called.
    AActor* FindLiveActor(const std::string& Name) const
    {
        const std::optional<size_t> Index = Scenario.FindActor(Name);
        return Index ? Live[*Index].Actor.Get() : nullptr;
    }

    // The order of the steps counts: meshes before the actors that use them, all actors before the
    // edits that may name them, and everything before play begins.
    void SetUp()
    {
        if (GEngine)
        {
            // Throws away messages left from before this run, which would otherwise appear in its
            // trace. Messages raised later in the setup stay queued and are written with frame 0.
            GEngine->DrainMessages();
        }
        World = UWorld::CreateWorld(FName("ScenarioWorld"), true);
        AssetPackage = CreatePackage("/Game/Scenario");
        for (const FSkeletalMeshSpec& Entry : Scenario.SkeletalMeshes)
        {
            USkeletalMesh* Mesh =
                NewObject<USkeletalMesh>(AssetPackage, USkeletalMesh::StaticClass(), FName(Entry.Name));
            for (const FBoneSpec& Bone : Entry.Bones)
            {
                Mesh->GetRefSkeleton().AddBone(FName(Bone.Name), Bone.Parent, Bone.LocalPose);
            }
            // SpawnActor looks meshes up here with at(), which throws for a missing name, so all
            // of them must be entered before the first actor is spawned.
            Assets[Entry.Name] = Mesh;
        }

        // Sized once and not changed again, so that the indexes keep matching those of
        // Scenario.Actors.
        Live.resize(Scenario.Actors.size());
        for (size_t Index = 0; Index < Scenario.Actors.size(); ++Index)
        {
            Live[Index].Actor = SpawnActor(Scenario.Actors[Index]);
        }
        // Controllers come after the scenario's actors, so that their made-up names take none of
        // the scenario's.
        for (size_t Index = 0; Index < Scenario.Actors.size(); ++Index)
        {
            const FActorSpec& Entry = Scenario.Actors[Index];
            // Only characters can take a controller. For a plain actor the cast gives null and
            // bController has no effect.
            if (ACharacter* Character = Cast<ACharacter>(Live[Index].Actor.Get());
                Character && Entry.bController)
            {
                AController* Controller = World->SpawnActor<AController>();
                Controller->SetControlRotation(Entry.ControlRotation);
                Character->SetController(Controller);
            }
        }
        // A separate pass, because an edit may refer to an actor that stands later in the
        // scenario. By now all of them are spawned and Resolve can find them.
        for (size_t Index = 0; Index < Scenario.Actors.size(); ++Index)
        {
            const FActorSpec& Entry = Scenario.Actors[Index];
            if (!Entry.bLeaning)
            {
                continue;
            }
            AActor* Actor = Live[Index].Actor.Get();
            UActorComponent* Leaning = NewObject<UActorComponent>(Actor, LeaningClass);
            Leaning->RegisterComponent();
            // The edits are written after registration and before BeginPlay, so the component
            // starts play with the scenario's values.
            for (const FPropertyValueSpec& Edit : Entry.LeaningEdits)
            {
                WriteValue(Edit, Leaning);
            }
            Live[Index].Leaning = Leaning;
        }
        // Clears away what the setup destroyed, such as the mesh component of a character that is
        // to have none, before play begins.
        CollectGarbage();
        World->BeginPlay();
    }

    // Sets the property's value inside Container (an object or a parameter block).
    void WriteValue(const FPropertyValueSpec& Value, void* Container) const
    {
        // The property finds its own place inside the container, so the same code fills a
        // component and a function's parameter block. Passing this object lets names in the value
        // resolve to live objects.
        ReadPropertyValue(Value.Property, FJsonCursor(Value.Value, Value.Place),
                          Value.Property->ContainerPtrToValuePtr(Container), *this);
    }

    AActor* SpawnActor(const FActorSpec& Entry)
    {
        const FName Name(Entry.Name);
        if (!Entry.bCharacter)
        {
            // A plain actor comes without a root component, so one is made here. Without it the
            // rotation would have nowhere to go, and later rotation keys and yaw rates would be
            // skipped.
            AActor* Actor = World->SpawnActor<AActor>(AActor::StaticClass(), Name);
            USceneComponent* Root =
                NewObject<USceneComponent>(Actor, USceneComponent::StaticClass(), FName("DefaultSceneRoot"));
            Actor->SetRootComponent(Root);
            Root->RegisterComponent();
            Root->SetRelativeRotation_Direct(Entry.Rotation);
            return Actor;
        }
        ACharacter* Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass(), Name);
        Character->GetRootComponent()->SetRelativeRotation_Direct(Entry.Rotation);
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        Movement->Velocity = Entry.Velocity;
        Movement->Acceleration = Entry.Acceleration;
        Movement->MaxWalkSpeed = Entry.MaxWalkSpeed;
        USkeletalMeshComponent* Mesh = Character->GetMesh();
        if (!Entry.bHasMesh)
        {
            // The mesh settings of the entry are not used in this case. Later keys for the mesh
            // are skipped too, as ApplyKeys tests it with IsValid.
            Mesh->DestroyComponent();
        }
        else
        {
            Mesh->SetRelativeLocation(Entry.MeshRelativeLocation);
            Mesh->SetRelativeRotation_Direct(Entry.MeshRelativeRotation);
            // An empty asset name means that the component stays but is given no mesh asset.
            if (!Entry.MeshAsset.empty())
            {
                Mesh->SetSkeletalMesh(Assets.at(Entry.MeshAsset), true);
            }
        }
        return Character;
    }

    // Applies the keys of one frame first and the yaw rates of all actors afterwards. Range is a
    // pair of iterators into the map of keys by frame.
    template <typename RangeType> void ApplyKeys(RangeType Range)
    {
        // Marks the actors whose rotation a key sets in this frame. Their yaw rate is left out for
        // this frame, so that the key's rotation stands exactly as given.
        std::vector<bool> RotationSet(Scenario.Actors.size(), false);
        for (auto It = Range.first; It != Range.second; ++It)
        {
            const FKeySpec& Key = *It->second;
            FLiveActor& State = Live[Key.Actor];
            if (Key.YawRate)
            {
                State.YawRate = Key.YawRate;
            }
            AActor* Actor = State.Actor.Get();
            if (!Actor)
            {
                continue;
            }
            ACharacter* Character = Cast<ACharacter>(Actor);
            USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
            UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
            if (Key.Rotation)
            {
                RotationSet[Key.Actor] = true;
                if (USceneComponent* Root = Actor->GetRootComponent())
                {
                    Root->SetRelativeRotation_Direct(*Key.Rotation);
                }
            }
            if (Movement)
            {
                // A value the key leaves out keeps what the component has now, which the
                // simulation may have changed since the last key.
                Movement->Velocity = Key.Velocity.value_or(Movement->Velocity);
                Movement->Acceleration = Key.Acceleration.value_or(Movement->Acceleration);
                Movement->MaxWalkSpeed = Key.MaxWalkSpeed.value_or(Movement->MaxWalkSpeed);
            }
            if (Key.ControlRotation && Character)
            {
                if (AController* Controller = Character->GetController())
                {
                    Controller->SetControlRotation(*Key.ControlRotation);
                }
            }
            // The mesh may have been destroyed by the setup or by an earlier key; its values are
            // then ignored.
            if (IsValid(Mesh))
            {
                if (Key.MeshRelativeRotation)
                {
                    Mesh->SetRelativeRotation_Direct(*Key.MeshRelativeRotation);
                }
                if (Key.MeshRelativeLocation)
                {
                    Mesh->SetRelativeLocation(*Key.MeshRelativeLocation);
                }
            }
            // Destruction comes last, so the other values of the same key still reach the object
            // first. A target that is already gone is passed over.
            if (Key.Destroy == EDestroyTarget::Actor)
            {
                Actor->Destroy();
            }
            else if (Key.Destroy == EDestroyTarget::Mesh && IsValid(Mesh))
            {
                Mesh->DestroyComponent();
            }
            else if (Key.Destroy == EDestroyTarget::Leaning && State.Leaning.IsValid())
            {
                State.Leaning->DestroyComponent();
            }
        }
        // Runs after all keys, so a rate given in this frame already turns the actor in it, unless
        // a key also set its rotation.
        for (size_t Index = 0; Index < Live.size(); ++Index)
        {
            AActor* Actor = Live[Index].Actor.Get();
            USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
            if (Live[Index].YawRate && !RotationSet[Index] && Root)
            {
                FRotator Rotation = Root->GetRelativeRotation();
                // The rate is added once per frame and not scaled by the delta. The sum is wrapped
                // to the range around zero: a yaw of 175 with a rate of 10 gives 185, stored as
                // -175.
                Rotation.Yaw = FRotator::NormalizeAxis(Rotation.Yaw + *Live[Index].YawRate);
                Root->SetRelativeRotation_Direct(Rotation);
            }
        }
    }

    void MakeCall(int64_t Frame, const FCallSpec& Call)
    {
        // A call without an actor goes to the function library, whose functions need no instance
        // of their own and run on the class's default object.
        UObject* Target = Call.Actor ? static_cast<UObject*>(Live[*Call.Actor].Leaning.Get())
                                     : LibraryClass->GetDefaultObject();
        if (!IsValid(Target))
        {
            return; // the component is gone: there is nothing to call
        }
        // The block carries the arguments in and the return value out, so it must live until the
        // return value has been written to the row.
        FParameterBlock Parameters(Call.Function);
        for (const FPropertyValueSpec& Argument : Call.Arguments)
        {
            WriteValue(Argument, Parameters.Get());
        }
        Target->ProcessEvent(Call.Function, Parameters.Get());
        FJson Row = FJson::object();
        Row["frame"] = Frame;
        Row["call"] = Call.Function->GetName().ToStdString();
        Row["target"] = Call.Target;
        const FProperty* Return = Call.Function->GetReturnProperty();
        // A function without a return value still gets its row, with null here.
        Row["return"] =
            Return ? WritePropertyValue(Return, Return->ContainerPtrToValuePtr(Parameters.Get()), *this, true)
                   : FJson(nullptr);
        Writer.WriteRow(Row);
    }

    // Calls the getter through reflection, as MakeCall does, but passes no arguments and does not
    // test for a return value: each function in Getters must have one.
    FJson CallGetter(UActorComponent* Leaning, UFunction* Getter)
    {
        FParameterBlock Parameters(Getter);
        Leaning->ProcessEvent(Getter, Parameters.Get());
        const FProperty* Return = Getter->GetReturnProperty();
        return WritePropertyValue(Return, Return->ContainerPtrToValuePtr(Parameters.Get()), *this);
    }

    // Writes one row for each actor that still has its leaning component, in scenario order, and
    // then one row for each on-screen message.
    void WriteFrameRows(int64_t Frame)
    {
        for (size_t Index = 0; Index < Scenario.Actors.size(); ++Index)
        {
            UActorComponent* Leaning = Live[Index].Leaning.Get();
            if (!Leaning)
            {
                continue;
            }
            const ACharacter* Character = Cast<ACharacter>(Live[Index].Actor.Get());
            const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
            FJson Row = FJson::object();
            Row["frame"] = Frame;
            Row["time"] = World->GetTimerManager().GetTime();
            Row["actor"] = Scenario.Actors[Index].Name;
            // A plain actor has no character mesh and a character may have lost its own. Both give
            // null, so the row keeps the same fields.
            if (IsValid(Mesh))
            {
                const FRotator Rotation = Mesh->GetRelativeRotation();
                Row["mesh_rotation"] = FJson::array({Rotation.Pitch, Rotation.Yaw, Rotation.Roll});
            }
            else
            {
                Row["mesh_rotation"] = nullptr;
            }
            Row["lean_angle"] = CallGetter(Leaning, Getters[0]);
            Row["precise_lean_angle"] = CallGetter(Leaning, Getters[1]);
            Row["overall_angle"] = CallGetter(Leaning, Getters[2]);
            Row["overall_angle_precise"] = CallGetter(Leaning, Getters[3]);
            // These three are read straight from the component's memory, so they show what edits,
            // calls or the tick left there.
            Row["lean_intensity"] =
                WritePropertyValue(LeanIntensity, LeanIntensity->ContainerPtrToValuePtr(Leaning), *this);
            Row["lean_limit"] =
                WritePropertyValue(LeanLimit, LeanLimit->ContainerPtrToValuePtr(Leaning), *this);
            Row["activation"] =
                WritePropertyValue(Activation, Activation->ContainerPtrToValuePtr(Leaning), *this);
            Writer.WriteRow(Row);
        }
        if (!GEngine)
        {
            return;
        }
        // Draining empties the queue, so a message is written in one frame only. It comes after
        // the getters, so a message raised by one of them belongs to this frame.
        for (const UEngine::FOnScreenMessage& Message : GEngine->DrainMessages())
        {
            FJson Row = FJson::object();
            Row["frame"] = Frame;
            Row["message"] = Message.Message.ToStdString();
            Row["key"] = Message.Key;
            Row["time_to_display"] = static_cast<double>(Message.TimeToDisplay);
            Row["color"] = FJson::array({Message.DisplayColor.R, Message.DisplayColor.G,
                                         Message.DisplayColor.B, Message.DisplayColor.A});
            Row["newer_on_top"] = Message.bNewerOnTop;
            Row["text_scale"] = FJson::array({Message.TextScale.X, Message.TextScale.Y});
            Writer.WriteRow(Row);
        }
    }

    void TearDown()
    {
        // The world goes before the assets because its components refer to the meshes. One
        // collection at the end then covers both.
        World->DestroyWorld();
        AssetPackage->MarkAsGarbage();
        CollectGarbage();
    }

    const FScenario& Scenario;
    FTraceWriter& Writer;
    UClass* LeaningClass = nullptr;
    UClass* LibraryClass = nullptr;
    std::vector<UFunction*> Getters;
    const FProperty* LeanIntensity = nullptr;
    const FProperty* LeanLimit = nullptr;
    const FProperty* Activation = nullptr;
    UWorld* World = nullptr;
    UPackage* AssetPackage = nullptr;
    // Plain pointers, for use only between SetUp and TearDown.
    std::unordered_map<std::string, USkeletalMesh*> Assets;
    std::vector<FLiveActor> Live;
};
} // namespace

void RunScenario(const FScenario& Scenario, FTraceWriter& Writer)
{
    FRun Run(Scenario, Writer);
    Run.Run();
}
} // namespace GameHost
