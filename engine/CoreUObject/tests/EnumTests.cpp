/*
 * Checks enumerations as they look after registration: name and value lookups, how scoped names
 * are qualified, and the link from byte properties back to their enumeration. The fixture
 * registers the compiled-in types once, and the tests then read the shared reflected objects
 * without changing them.
 */
#include "ReflectionTestTypes.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/NumericProperty.h"
#include "UObject/Package.h"
#include "UObject/ReflectionLookup.h"

#include <gtest/gtest.h>

namespace
{
// Registration has to run before the first lookup by name, so it sits in the suite set-up and not
// in a single test.
class EnumTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }
};

TEST_F(EnumTest, PlainEnumerationHasItsEnumeratorsUnderBareNames)
{
    const UEnum* Mood = FindReflectedEnum(TestPackageName, "ETestMood");
    ASSERT_NE(Mood, nullptr);
    EXPECT_EQ(Mood->GetOuter(), ConstructTestPackage());
    EXPECT_EQ(Mood->GetCppForm(), UEnum::ECppForm::Regular);
    EXPECT_FALSE(Mood->HasAnyEnumFlags(EEnumFlags::Flags));
    EXPECT_EQ(Mood->CppType, FString("ETestMood"));
    ASSERT_EQ(Mood->NumEnums(), 2) << "no extra enumerator is added";
    EXPECT_EQ(Mood->GetNameByIndex(0), FName("Calm"));
    EXPECT_EQ(Mood->GetNameByIndex(1), FName("Excited"));
    EXPECT_EQ(Mood->GetNameByValue(1), FName("Excited"));
    EXPECT_EQ(Mood->GetValueByName("Excited"), 1);
    // For a regular enumeration the qualified form is not an alias: the names are stored bare and
    // matched as stored.
    EXPECT_EQ(Mood->GetValueByName("ETestMood::Excited"), INDEX_NONE);
    EXPECT_EQ(Mood->GetNameStringByIndex(0), FString("Calm"));
}

TEST_F(EnumTest, LookupsOutsideTheEnumerationFindNothing)
{
    const UEnum* Mood = FindReflectedEnum("ETestMood");
    ASSERT_NE(Mood, nullptr);
    EXPECT_EQ(Mood->GetNameByValue(7), NAME_None);
    // With two enumerators the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(Mood->GetNameByIndex(2), NAME_None);
    EXPECT_EQ(Mood->GetNameByIndex(-1), NAME_None);
    EXPECT_EQ(Mood->GetValueByIndex(2), INDEX_NONE);
    EXPECT_EQ(Mood->GetValueByName("Sleepy"), INDEX_NONE);
    EXPECT_EQ(Mood->GetValueByName(NAME_None), INDEX_NONE);
    EXPECT_FALSE(Mood->IsValidEnumValue(7));
    EXPECT_EQ(Mood->GetNameStringByIndex(5), FString());
}

TEST_F(EnumTest, ScopedEnumerationQualifiesItsNamesAndFindsBareOnes)
{
    const UEnum* Colour = FindReflectedEnum(TestPackageName, "ETestColour");
    ASSERT_NE(Colour, nullptr);
    EXPECT_EQ(Colour->GetCppForm(), UEnum::ECppForm::EnumClass);
    // Green has value 5 but index 1, which keeps a mix-up of value and index from passing.
    EXPECT_EQ(Colour->GetNameByValue(5), FName("ETestColour::Green"));
    EXPECT_EQ(Colour->GetValueByName("Green"), 5);
    EXPECT_EQ(Colour->GetValueByName("ETestColour::Green"), 5);
    EXPECT_EQ(Colour->GetNameStringByIndex(1), FString("Green"));
}

TEST_F(EnumTest, ByteParametersAndPropertiesNameTheirEnumeration)
{
    const UEnum* Mood = ConstructTestMoodEnum();
    const FByteProperty* Property =
        CastField<FByteProperty>(UTestGadget::StaticClass()->FindPropertyByName("Mood"));
    const FByteProperty* Parameter = CastField<FByteProperty>(
        UTestGadget::StaticClass()->FindFunctionByName("SetMood")->FindPropertyByName("NewMood"));
    // Both casts give null for a property of another kind, so this has to stop the test before the
    // reads below.
    ASSERT_TRUE(Property && Parameter);
    EXPECT_EQ(Property->Enum, Mood);
    EXPECT_EQ(Parameter->Enum, Mood);
}
} // namespace
