/*
 * Checks that the library's native entries unpack arguments and hand back results correctly on two
 * call routes. A test names a function and lists its arguments; Call finds the function and puts
 * the list either into a parameter block for ProcessEvent or into script code for ExecuteScript.
 * The answer is compared with a direct call through the access struct, or with the component state
 * the fixture expects. The parameterised tests run once per route. Position alone ties a value to
 * its parameter, so argument lists must follow the reflected order.
 */
#include "TVKScratchBPFuncLibTestAccess.h"
#include "TVKScratchWorldFixture.h"

#include "UObject/Function.h"
#include "UObject/NameProperty.h"
#include "UObject/ObjectArray.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ScriptCode.h"
#include "UObject/StructOnScope.h"
#include "UObject/StructProperty.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

// Calls reach the library the way Blueprint's do: the function found by name on the reflected class,
// called either from script code or through ProcessEvent with a ready parameter block. Each result is
// compared with a direct call of the function with the same values.

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;
using FArgument = std::variant<UObject*, FName, FTransform, FVector, FQuat>;

// Gives null when either the class or the function is missing, so a renamed function shows up as a
// failed expectation in the caller and not as a crash here.
UFunction* FindLibraryFunction(const char* Name)
{
    UClass* Class = FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib"));
    return Class ? Class->FindFunctionByName(FName(Name)) : nullptr;
}

// The functions are static, but both routes still need an object to run on; the class default
// object serves without creating an instance for the test.
UObject* LibraryDefaultObject()
{
    UClass* Class = FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib"));
    return Class ? Class->GetDefaultObject() : nullptr;
}

// Through ProcessEvent: each argument is written into its parameter's place in the block.
template <typename TResult>
TResult CallWithParameterBlock(UFunction* Function, const std::vector<FArgument>& Args)
{
    // The block lives only as long as this scope, which is why the result is returned by value at
    // the end.
    FStructOnScope Block(Function);
    uint8* Memory = Block.GetStructMemory();
    for (size_t Index = 0; Index < Args.size(); ++Index)
    {
        // Index counts the arguments alone. The return value is the last property of the function,
        // so a full argument list stops just before it.
        const FProperty* Property = Function->GetPropertyAt(int32(Index));
        // The variant's active type decides how many bytes are written and how. It has to match
        // the property's storage, since no check is made here; object parameters of every class
        // are written as a plain UObject pointer.
        std::visit([&](const auto& Value)
                   { *Property->ContainerPtrToValuePtr<std::decay_t<decltype(Value)>>(Memory) = Value; },
                   Args[Index]);
    }
    LibraryDefaultObject()->ProcessEvent(Function, Memory);
    return *Function->GetReturnProperty()->ContainerPtrToValuePtr<TResult>(Memory);
}

// From script code: a call expression whose arguments are constants.
template <typename TResult> TResult CallFromScript(UFunction* Function, const std::vector<FArgument>& Args)
{
    // Constants are emitted in parameter order between the call opcode and the end marker, the
    // order in which the native entry reads them.
    FScriptBuilder Code;
    Code.CallFinal(Function);
    for (const FArgument& Arg : Args)
    {
        if (const auto* Object = std::get_if<UObject*>(&Arg))
        {
            Code.Object(*Object);
        }
        else if (const auto* Name = std::get_if<FName>(&Arg))
        {
            Code.Name(*Name);
        }
        else if (const auto* Transform = std::get_if<FTransform>(&Arg))
        {
            Code.Transform(*Transform);
        }
        else if (const auto* Vector = std::get_if<FVector>(&Arg))
        {
            Code.Vector(*Vector);
        }
        else
        {
            // Quaternions are the one alternative left, so std::get cannot throw here. A new type
            // in FArgument needs its own branch above.
            Code.Quat(std::get<FQuat>(Arg));
        }
    }
    Code.EndArgs();
    // Value-initialised, so a script that fails to run yields null or a default value instead of
    // leftover memory.
    TResult Result{};
    EXPECT_TRUE(ExecuteScript(LibraryDefaultObject(), Code.GetCode(), nullptr, nullptr,
                              Function->GetReturnProperty(), &Result));
    return Result;
}

enum class ECallPath
{
    ParameterBlock,
    Script,
};

template <typename TResult> TResult Call(ECallPath Path, const char* Name, const std::vector<FArgument>& Args)
{
    UFunction* Function = FindLibraryFunction(Name);
    // EXPECT is used because a fatal assertion cannot return from a function with a result. The
    // early return below then keeps a missing function from being dereferenced.
    EXPECT_NE(Function, nullptr) << Name;
    if (!Function)
    {
        return TResult{};
    }
    return Path == ECallPath::Script ? CallFromScript<TResult>(Function, Args)
                                     : CallWithParameterBlock<TResult>(Function, Args);
}

class TVKScratchNativeEntries : public FTVKScratchWorldFixture, public testing::WithParamInterface<ECallPath>
{
};

// Rotation of length sqrt(30): any normalising on the way would show in every result.
const FTransform Skewed(FQuat(1.0, 2.0, 3.0, 4.0), FVector(-5.0, 6.5, 70.0), FVector(2.0, -0.5, 1e-9));

TEST_P(TVKScratchNativeEntries, PositionFunctionsGetTheCallersValues)
{
    // Three different components with mixed signs make a swapped, dropped or repeated component
    // visible in the result.
    const FVector V(3.0, -4.0, 12.5);
    EXPECT_EQ(Call<FVector>(GetParam(), "TransformPosition", {Skewed, V}), Lib::TransformPosition(Skewed, V));
    EXPECT_EQ(Call<FVector>(GetParam(), "InverseTransformPosition", {Skewed, V}),
              Lib::InverseTransformPosition(Skewed, V));
}

TEST_P(TVKScratchNativeEntries, RotationFunctionsGetTheCallersValues)
{
    const FQuat Q(0.5, -1.5, 2.0, 0.25);
    EXPECT_EQ(Call<FQuat>(GetParam(), "TransformRotation", {Skewed, Q}), Lib::TransformRotation(Skewed, Q));
    EXPECT_EQ(Call<FQuat>(GetParam(), "InverseTransformRotation", {Skewed, Q}),
              Lib::InverseTransformRotation(Skewed, Q));
    // The worked quarter turns come through unchanged too.
    const double H = RootHalf;
    const FTransform QuarterZ(FQuat(0.0, 0.0, H, H), FVector::ZeroVector);
    // The product is rotation times Q: (0, 0, H, H) * (H, 0, 0, H) gives H * H in all four
    // components. The opposite order would make y negative, so this also fixes the order. H * H is
    // spelled out because squaring the rounded root need not give exactly 0.5.
    EXPECT_EQ(Call<FQuat>(GetParam(), "TransformRotation", {QuarterZ, FQuat(H, 0.0, 0.0, H)}),
              FQuat(H * H, H * H, H * H, H * H));
}

TEST_P(TVKScratchNativeEntries, RefPoseGetsTheCallersComponentAndBone)
{
    USkeletalMeshComponent* Component = MakeMeshComponent("Body", Mesh);
    const FTransform Hand = Lib::GetComponentSpaceTransformRefPose(Component, FName("hand"));
    // Identity is also the answer for NAME_None below, so the hand must differ from it for the
    // comparison to prove anything. Chaining the fixture's three poses puts the hand at (8, 1, 0).
    ASSERT_NE(Hand, FTransform::Identity);
    EXPECT_EQ(Call<FTransform>(GetParam(), "GetComponentSpaceTransformRefPose", {Component, FName("hand")}),
              Hand);
    EXPECT_EQ(Call<FTransform>(GetParam(), "GetComponentSpaceTransformRefPose", {Component, NAME_None}),
              FTransform::Identity);
}

TEST_P(TVKScratchNativeEntries, AddSkeletalMeshComponentGetsTheCallersValues)
{
    USkeletalMeshComponent* Master = MakeMeshComponent("Master", Mesh);
    // Master serves as both attachment parent and master pose, while the three names all differ,
    // so a mix-up among the names would be noticed.
    const std::vector<FArgument> Args = {Actor,         FName("Hat"), Mesh,         Master,
                                         FName("hand"), Master,       FName("Worn")};
    UObject* First = Call<UObject*>(GetParam(), "AddSkeletalMeshComponent", Args);
    UObject* Second = Call<UObject*>(GetParam(), "AddSkeletalMeshComponent", Args);

    for (UObject* Object : {First, Second})
    {
        ExpectAddedComponent(Cast<USkeletalMeshComponent>(Object), Actor,
                             {Mesh, Master, FName("hand"), Master, FName("Worn")});
    }
    ASSERT_TRUE(First && Second);
    // The same base name is used twice: the first call takes suffix 0, and the second finds that
    // taken and moves on to 1.
    EXPECT_EQ(First->GetFName(), FName("Hat_0"));
    EXPECT_EQ(Second->GetFName(), FName("Hat_1"));
}

TEST_P(TVKScratchNativeEntries, NullActorCreatesNothing)
{
    ASSERT_NE(LibraryDefaultObject(), nullptr);
    // The object count catches a component that was made and then dropped, which a null result
    // alone would hide.
    const int32 LiveBefore = FUObjectArray::Get().GetNumLiveObjects();
    UObject* Added = Call<UObject*>(
        GetParam(), "AddSkeletalMeshComponent",
        {static_cast<UObject*>(nullptr), FName("Hat"), Mesh, nullptr, NAME_None, nullptr, NAME_None});
    EXPECT_EQ(Added, nullptr);
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), LiveBefore);
}

// The generator supplies readable test suffixes; they must stay unique and use only characters
// that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(CallPaths, TVKScratchNativeEntries,
                         testing::Values(ECallPath::ParameterBlock, ECallPath::Script),
                         [](const testing::TestParamInfo<ECallPath>& Info)
                         { return Info.param == ECallPath::Script ? "Script" : "ParameterBlock"; });

// Kept apart from the parameterised fixture because a wrong-class pointer is planted directly in a
// block here, whereas script constants are held to the parameter's class.
class TVKScratchNativeEntryInputs : public FTVKScratchWorldFixture
{
};

// A parameter block can hold a pointer of any class; the function sees null instead.
TEST_F(TVKScratchNativeEntryInputs, ObjectOfTheWrongClassInAParameterBlockReadsAsNull)
{
    UFunction* Function = FindLibraryFunction("AddSkeletalMeshComponent");
    // The default object, which the calls run on, exists before the count.
    ASSERT_NE(LibraryDefaultObject(), nullptr);
    const int32 LiveBefore = FUObjectArray::Get().GetNumLiveObjects();
    // The mesh stands in the Actor position. Had it been taken for an actor, a component would
    // have been created inside it; null and an unchanged count show the call stopped early.
    UObject* Added = CallWithParameterBlock<UObject*>(
        Function, {static_cast<UObject*>(Mesh), FName("Hat"), Mesh, nullptr, NAME_None, nullptr, NAME_None});
    EXPECT_EQ(Added, nullptr);
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), LiveBefore);

    UFunction* RefPose = FindLibraryFunction("GetComponentSpaceTransformRefPose");
    ASSERT_NE(RefPose, nullptr);
    // An actor is not a mesh component, so the function sees no component and answers identity
    // even though "hand" is a real bone name.
    EXPECT_EQ(CallWithParameterBlock<FTransform>(RefPose, {static_cast<UObject*>(Actor), FName("hand")}),
              FTransform::Identity);
}
} // namespace
