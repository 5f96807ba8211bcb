/*
 * Checks which variable classes a script call accepts for the Actor argument and for the result.
 * SetUp describes a C++ struct to the engine as a set of object variables, and that struct's
 * memory then acts as the calling frame's locals. AddFrom builds one call from two variable names,
 * runs it, and reports separately what was created and whether the result was stored. The
 * distinction matters because a refused argument prevents the call, while a refused result leaves
 * the component in place.
 */
#include "TVKScratchWorldFixture.h"

#include "GameFramework/Character.h"
#include "UObject/Class.h"
#include "UObject/Function.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ScriptCode.h"
#include "UObject/ScriptStruct.h"

#include <gtest/gtest.h>

// A Blueprint graph's variables reach the library as locals of the calling frame. Their classes
// follow the rule object constants follow: an argument's class is the parameter's or derived from
// it, and a result goes to a variable of its class or of a base class.

namespace
{
// The members' offsets are what the script reads through, so a new variable needs both a member
// here and an AddVariable line in SetUp.
struct FGraphVariables
{
    ACharacter* Character = nullptr;
    UObject* Anything = nullptr;
    USceneComponent* Scene = nullptr;
    UActorComponent* Component = nullptr;
    USkeletalMeshComponent* SkeletalMesh = nullptr;
};

class TVKScratchScriptVariables : public FTVKScratchWorldFixture
{
protected:
    void SetUp() override
    {
        // The base fixture makes the world, and the character and variable layout below are
        // created inside it.
        FTVKScratchWorldFixture::SetUp();
        Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass(), FName("Walker"));
        ASSERT_NE(Character, nullptr);

        // The graph's variables, as the layout of its frame's locals.
        Variables = NewObject<UScriptStruct>(World, UScriptStruct::StaticClass(), FName("GraphVariables"));
        // Size and alignment come from the C++ struct, so the described layout and the real memory
        // in Locals agree.
        Variables->PropertiesSize = sizeof(FGraphVariables);
        Variables->MinAlignment = alignof(FGraphVariables);
        AddVariable("Character", offsetof(FGraphVariables, Character), ACharacter::StaticClass());
        AddVariable("Anything", offsetof(FGraphVariables, Anything), UObject::StaticClass());
        AddVariable("Scene", offsetof(FGraphVariables, Scene), USceneComponent::StaticClass());
        AddVariable("Component", offsetof(FGraphVariables, Component), UActorComponent::StaticClass());
        AddVariable("SkeletalMesh", offsetof(FGraphVariables, SkeletalMesh),
                    USkeletalMeshComponent::StaticClass());

        UClass* Library = FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib"));
        ASSERT_NE(Library, nullptr);
        LibraryObject = Library->GetDefaultObject();
        AddFunction = Library->FindFunctionByName(FName("AddSkeletalMeshComponent"));
        ASSERT_NE(AddFunction, nullptr);
    }

    // Class is the declared class of the variable, which the call rules look at; it is independent
    // of the object the variable holds.
    void AddVariable(const char* Name, size_t Offset, UClass* Class)
    {
        Variables->AddProperty(
            new FObjectProperty(FPropertyInit{.Name = FName(Name), .Offset = int32(Offset)}, Class));
    }
    const FProperty* Variable(const char* Name) const { return Variables->FindPropertyByName(FName(Name)); }

    // AddSkeletalMeshComponent(<actor variable>, "Hat", Mesh, None, None, None, None), its result
    // stored into the result variable; what the call made, whether or not it was stored.
    UObject* AddFrom(const char* ActorVariable, const char* ResultVariable, bool& bStored)
    {
        FScriptBuilder Code;
        // The actor is read from a variable of the frame while the other six arguments are
        // constants, so only the actor's declared class varies between tests.
        Code.CallFinal(AddFunction).Local(Variable(ActorVariable)).Name(FName("Hat")).Object(Mesh);
        Code.Object(nullptr).Name(NAME_None).Object(nullptr).Name(NAME_None).EndArgs();
        const FProperty* Result = Variable(ResultVariable);
        // Counted on Character because both argument tests point their variable at it; a component
        // made elsewhere would not be seen.
        const int32 NumBefore = Character->GetInstanceComponents().Num();
        UObject* Stored = nullptr;
        // Stored starts as null and receives the result only if the result variable's class allows
        // it.
        bStored = ExecuteScript(LibraryObject, Code.GetCode(), Variables, &Locals, Result, &Stored);
        const TArray<TObjectPtr<UActorComponent>> Listed = Character->GetInstanceComponents();
        // A new component goes to the end of the actor's instance list, so growth means the last
        // entry is the new one. No growth means the call made nothing, and null is returned.
        UObject* Made = Listed.Num() > NumBefore ? Listed.Last().Get() : nullptr;
        // Written as an implication: when nothing was stored there is nothing to compare, and the
        // check passes.
        EXPECT_TRUE(!bStored || Stored == Made) << "the stored result is the component made";
        return Made;
    }

    ACharacter* Character = nullptr;
    UScriptStruct* Variables = nullptr;
    FGraphVariables Locals;
    UObject* LibraryObject = nullptr;
    UFunction* AddFunction = nullptr;
};

TEST_F(TVKScratchScriptVariables, DerivedClassVariableIsAnActorArgument)
{
    // ACharacter derives from AActor, so the declared class alone satisfies the parameter.
    Locals.Character = Character;
    bool bStored = false;
    UObject* Made = AddFrom("Character", "SkeletalMesh", bStored);
    EXPECT_NE(Cast<USkeletalMeshComponent>(Made), nullptr) << "a Character variable passes as Actor";
    EXPECT_TRUE(bStored);
}

TEST_F(TVKScratchScriptVariables, BaseClassVariableIsRefusedAsAnActorArgument)
{
    // The variable holds a character, but its class says only "an object".
    Locals.Anything = Character;
    bool bStored = false;
    // Null means the function made no component: the refusal comes before the call, not after it.
    EXPECT_EQ(AddFrom("Anything", "SkeletalMesh", bStored), nullptr);
    EXPECT_FALSE(bStored);
}

class TVKScratchResultVariable : public TVKScratchScriptVariables,
                                 public testing::WithParamInterface<std::pair<const char*, bool>>
{
};

TEST_P(TVKScratchResultVariable, TakesTheResultWhenItsClassIsTheResultsOrABase)
{
    const auto [ResultVariable, bTakes] = GetParam();
    Locals.Character = Character;
    bool bStored = false;
    // Must hold for the Character row too. There the component is created and listed although its
    // result is then refused.
    ASSERT_NE(AddFrom("Character", ResultVariable, bStored), nullptr) << "the call is made either way";
    EXPECT_EQ(bStored, bTakes);
}

// The first four rows climb from the result's own class through scene component and actor
// component to object. A character is an actor, outside that chain, so it is the one that refuses.
INSTANTIATE_TEST_SUITE_P(Variables, TVKScratchResultVariable,
                         testing::Values(std::pair("SkeletalMesh", true), std::pair("Scene", true),
                                         std::pair("Component", true), std::pair("Anything", true),
                                         std::pair("Character", false)),
                         [](const testing::TestParamInfo<std::pair<const char*, bool>>& Info)
                         { return std::string(Info.param.first); });
} // namespace
