/*
 * Checks that the reflected description of a structure agrees with the C++ type behind it. The
 * operations from GetCppStructOps are run on raw memory that was filled with a known byte
 * beforehand, so both a missing write and a write too far become visible. Size, alignment, member
 * names and member types are then compared for the core math structures, which are reached through
 * TBaseStructure and described in one table.
 */
#include "ReflectionTestTypes.h"
#include "UObject/BaseStructure.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/NumericProperty.h"
#include "UObject/Package.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructOnScope.h"
#include "UObject/StructProperty.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <vector>

namespace
{
class ScriptStructTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }
};

TEST_F(ScriptStructTest, SettingsConstructToTheirDefaultsWithOrWithoutValueInitialisation)
{
    // The comparison below is between pointers, so the structure must use the very object kept at
    // registration and not an equal one.
    const UScriptStruct::ICppStructOps* Ops = FTestSettings::StaticStruct()->GetCppStructOps();
    ASSERT_NE(Ops, nullptr);
    EXPECT_EQ(Ops, FindDeferredCppStructOps(TestPackageName, "TestSettings"))
        << "the object kept at registration";
    alignas(FTestSettings) uint8 Memory[sizeof(FTestSettings)];
    for (const bool bValueInit : {true, false})
    {
        // With every byte at 0xAB, a member the constructor skipped could not pass for its
        // default.
        std::memset(Memory, 0xAB, sizeof(Memory));
        // The type has defaults of its own, so Speed must be 6.0 by either route; leaving out
        // value initialisation does not mean leaving out the constructor.
        bValueInit ? Ops->Construct(Memory) : Ops->ConstructWithoutValueInit(Memory);
        EXPECT_EQ(*reinterpret_cast<FTestSettings*>(Memory), (FTestSettings{false, 6.0f})) << bValueInit;
        Ops->Destruct(Memory);
    }
}

TEST_F(ScriptStructTest, RawBlockIsZeroedOnlyByValueInitialisationAndCopiedWhole)
{
    UScriptStruct* Struct = FTestRawBlock::StaticStruct();
    const UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
    ASSERT_NE(Ops, nullptr);
    // There are no reflected members to add up, so 48 and 8 must have been taken from the C++ type
    // itself.
    EXPECT_EQ(Struct->GetPropertiesSize(), 48);
    EXPECT_EQ(Struct->GetMinAlignment(), 8);
    EXPECT_EQ(Struct->NumProperties(), 0);

    alignas(8) uint8 Memory[48];
    std::memset(Memory, 0xAB, sizeof(Memory));
    Ops->ConstructWithoutValueInit(Memory);
    EXPECT_EQ(std::vector<uint8>(Memory, Memory + 48), std::vector<uint8>(48, 0xAB)) << "nothing is written";
    // Runs over the same memory, which still holds 0xAB, so the zeros that follow must have been
    // written by this call.
    Ops->Construct(Memory);
    EXPECT_EQ(std::vector<uint8>(Memory, Memory + 48), std::vector<uint8>(48, 0));

    // A run of n values copies n * 48 bytes and nothing after them.
    alignas(8) uint8 Source[4 * 48];
    // Room for four values while at most three are copied, so at least 48 bytes behind the copy
    // remain as a guard.
    alignas(8) uint8 Dest[4 * 48];
    for (size_t Index = 0; Index < sizeof(Source); ++Index)
    {
        // The index ends at 191 and fits a byte, so no value repeats and a copy from a wrong
        // offset would differ. The filler 0xCD is 205 and does not occur in the source.
        Source[Index] = uint8(Index);
    }
    for (const int32 Count : {0, 1, 3})
    {
        std::memset(Dest, 0xCD, sizeof(Dest));
        Ops->Copy(Dest, Source, Count);
        // For a count of 0 this compares nothing, and the check below does the work: all 192 bytes
        // must still be 0xCD. For a count of 1, the last 144 must be.
        EXPECT_EQ(std::memcmp(Dest, Source, size_t(Count) * 48), 0) << Count;
        EXPECT_EQ(std::vector<uint8>(Dest + Count * 48, Dest + sizeof(Dest)),
                  std::vector<uint8>(sizeof(Dest) - size_t(Count) * 48, 0xCD))
            << Count;
    }
}

TEST_F(ScriptStructTest, StructOnScopeHoldsAnInitialisedValue)
{
    const FStructOnScope Settings(FTestSettings::StaticStruct());
    EXPECT_EQ(*reinterpret_cast<const FTestSettings*>(Settings.GetStructMemory()),
              (FTestSettings{false, 6.0f}));
    // Zeroed memory would not be enough here, since the identity has a scale of one.
    const FStructOnScope Transform(TBaseStructure<FTransform>::Get());
    EXPECT_EQ(*reinterpret_cast<const FTransform*>(Transform.GetStructMemory()), FTransform::Identity);
}

struct FCoreStructCase
{
    // A function instead of a pointer, so that listing a structure in the table does not yet ask
    // for it.
    UScriptStruct* (*Get)();
    const char* Name;
    int32 Size;
    // In declaration order, because the test compares them by index.
    std::vector<const char*> Members;
};

void PrintTo(const FCoreStructCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CoreStructures : public testing::TestWithParam<FCoreStructCase>
{
};

TEST_P(CoreStructures, AreReflectedInTheCorePackage)
{
    const FCoreStructCase& Case = GetParam();
    const UScriptStruct* Struct = Case.Get();
    ASSERT_NE(Struct, nullptr);
    EXPECT_EQ(Struct->GetFName(), FName(Case.Name));
    EXPECT_EQ(Struct->GetOuter(), FindPackage("/Script/CoreUObject"));
    // The expectations before this do not stop the test, so the outer is tested for null before it
    // is used.
    EXPECT_TRUE(Struct->GetOuter() &&
                static_cast<UPackage*>(Struct->GetOuter())->HasAnyPackageFlags(PKG_CompiledIn));
    // The members are doubles: 3 * 8 = 24 for Vector and Rotator, 4 * 8 = 32 for Quat, and 32 + 24
    // + 24 = 80 for Transform.
    EXPECT_EQ(Struct->GetPropertiesSize(), Case.Size);
    EXPECT_EQ(Struct->GetMinAlignment(), 8);
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(Struct->NumProperties(), int32(Case.Members.size()));
    for (int32 Index = 0; Index < Struct->NumProperties(); ++Index)
    {
        EXPECT_EQ(Struct->GetPropertyAt(Index)->GetFName(), FName(Case.Members[size_t(Index)]));
    }
    // A second request must return the same object and not build another.
    EXPECT_EQ(Case.Get(), Struct);
}

INSTANTIATE_TEST_SUITE_P(
    ScriptStruct, CoreStructures,
    testing::Values(FCoreStructCase{&TBaseStructure<FVector>::Get, "Vector", 24, {"X", "Y", "Z"}},
                    FCoreStructCase{&TBaseStructure<FRotator>::Get, "Rotator", 24, {"Pitch", "Yaw", "Roll"}},
                    FCoreStructCase{&TBaseStructure<FQuat>::Get, "Quat", 32, {"X", "Y", "Z", "W"}},
                    FCoreStructCase{&TBaseStructure<FTransform>::Get,
                                    "Transform",
                                    80,
                                    {"Rotation", "Translation", "Scale3D"}}),
    [](const testing::TestParamInfo<FCoreStructCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ScriptStructTest, TransformMembersAreStructuresOfTheCoreTypes)
{
    const UScriptStruct* Transform = TBaseStructure<FTransform>::Get();
    const FStructProperty* Rotation = CastField<FStructProperty>(Transform->FindPropertyByName("Rotation"));
    const FStructProperty* Scale = CastField<FStructProperty>(Transform->FindPropertyByName("Scale3D"));
    // CastField yields null for a property of another kind, so this also checks that both members
    // are structures.
    ASSERT_TRUE(Rotation && Scale);
    EXPECT_EQ(Rotation->Struct, TBaseStructure<FQuat>::Get());
    EXPECT_EQ(Scale->Struct, TBaseStructure<FVector>::Get());
    EXPECT_EQ(Scale->GetOffset_ForInternal(), int32(offsetof(FTransform, Scale3D)));
}
} // namespace
