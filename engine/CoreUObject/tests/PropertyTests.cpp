/*
 * Works on UTestGadget's properties through their reflected descriptions: copying, construction
 * over raw memory, container helpers, numeric conversion and type comparison. A test finds a
 * property by name, has it turn an object into a value address, and then compares what was done
 * there with the typed member. Two fresh gadgets serve each test as source and destination and are
 * collected afterwards.
 */
#include "ReflectionTestTypes.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BoolProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/GarbageCollection.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
class PropertyTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ProcessNewlyLoadedObjects(); }

    // Both gadgets are new for each test, so tests may change them freely and still start from the
    // constructor's defaults.
    void SetUp() override
    {
        Class = UTestGadget::StaticClass();
        Source = NewObject<UTestGadget>(nullptr);
        Dest = NewObject<UTestGadget>(nullptr);
    }
    void TearDown() override
    {
        Source->MarkAsGarbage();
        Dest->MarkAsGarbage();
        CollectGarbage();
    }

    // Finds a property of the gadget and casts it to the kind T. The result is null if the name is
    // unknown or the kind differs; EXPECT is used because GoogleTest's ASSERT macros cannot return
    // from a function that has a result.
    template <typename T> const T* Property(const char* Name) const
    {
        const T* Found = CastField<T>(Class->FindPropertyByName(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    UClass* Class = nullptr;
    UTestGadget* Source = nullptr;
    UTestGadget* Dest = nullptr;
};

TEST_F(PropertyTest, CopiesEveryKindOfValueBetweenObjects)
{
    Source->Speed = -2.5f;
    Source->Count = 41;
    // The enumeration stops at 1, so 9 names no enumerator. It has to arrive as it is, because the
    // property copies the byte without checking it.
    Source->Mood = TEnumAsByte<ETestMood>(uint8(9));
    Source->Weights = {1.0f, 2.0f, 3.0f};
    Source->bEnabled = false;
    Source->Label = FName("Copied");
    Source->Settings = FTestSettings{true, 0.0f};
    Source->Tuning.Add(Excited, 4.0f);
    Source->Tuning.Add(Calm, 1.0f);
    Source->Precise = 1e-300;
    // Points at the source itself: the copy must hold the same address, not an object of its own.
    Source->Target = Source;
    // The loop relies on the class listing its properties, so a member without a reflected
    // property would keep its default in Dest and fail below.
    for (const FProperty* Each : Class->GetProperties())
    {
        Each->CopyCompleteValue_InContainer(Dest, Source);
    }
    EXPECT_EQ(Dest->Speed, -2.5f);
    EXPECT_EQ(Dest->Count, 41);
    EXPECT_EQ(Dest->Mood.GetIntValue(), 9);
    EXPECT_EQ(Dest->Weights, Source->Weights);
    EXPECT_FALSE(Dest->bEnabled);
    EXPECT_EQ(Dest->Label, FName("Copied"));
    EXPECT_EQ(Dest->Settings, Source->Settings);
    EXPECT_EQ(Dest->Tuning, Source->Tuning);
    EXPECT_EQ(Dest->Precise, 1e-300);
    EXPECT_EQ(Dest->Target, Source);
    // Copies, not shares: the containers are separate.
    Source->Weights.Add(4.0f);
    Source->Tuning.Empty();
    EXPECT_EQ(Dest->Weights.Num(), 3);
    EXPECT_EQ(Dest->Tuning.Num(), 2);
}

TEST_F(PropertyTest, InitialisesAndDestroysValuesOverRawMemory)
{
    for (const FProperty* Each : Class->GetProperties())
    {
        SCOPED_TRACE(Each->GetName().ToStdString());
        // Sixteen extra bytes put eight guard bytes on either side of the value. The fill of 0xAB
        // is also not zero, so initialising cannot lean on cleared memory.
        std::vector<uint8> Memory(size_t(Each->GetSize()) + 16, 0xAB);
        void* Value = Memory.data() + 8;
        Each->InitializeValue(Value);
        // Byte 7 is the last guard byte in front of the value and byte 8 plus the size is the
        // first one behind it.
        EXPECT_EQ(Memory[7], 0xAB);
        EXPECT_EQ(Memory[8 + size_t(Each->GetSize())], 0xAB) << "wrote past the value";
        // Copying assigns to a live value, so it has to follow InitializeValue; an array or map
        // assigned over the fill bytes would treat them as its own storage.
        Each->CopyCompleteValue(Value, Each->ContainerPtrToValuePtr(Source));
        // Releases what the copied containers own. The vector frees the raw bytes alone and runs
        // no destructor for the value.
        Each->DestroyValue(Value);
    }
    const FStructProperty* Settings = Property<FStructProperty>("Settings");
    // The buffer is a plain byte array, so the alignment for the struct read through it must be
    // asked for.
    alignas(8) uint8 Memory[sizeof(FTestSettings)];
    Settings->InitializeValue(Memory);
    // A struct is built with its own defaults and not just zeroed: the second member comes out as
    // 6.
    EXPECT_EQ(*reinterpret_cast<FTestSettings*>(Memory), (FTestSettings{false, 6.0f}));
    Settings->DestroyValue(Memory);
}

TEST_F(PropertyTest, ArrayHelperResizesAndRefusesIndicesOutside)
{
    const FArrayProperty* Weights = Property<FArrayProperty>("Weights");
    FScriptArrayHelper Helper(Weights, Weights->ContainerPtrToValuePtr(Source));
    EXPECT_EQ(Helper.Num(), 2);
    // Going through 0 drops the two default weights, so the element at index 0 is a new one and
    // its 0.0f below is no leftover.
    for (const int32 NewNum : {0, 1, 5})
    {
        Helper.Resize(NewNum);
        EXPECT_EQ(Source->Weights.Num(), NewNum);
    }
    *reinterpret_cast<float*>(Helper.GetRawPtr(4)) = 7.0f;
    EXPECT_EQ(Source->Weights[4], 7.0f);
    EXPECT_EQ(Source->Weights[0], 0.0f) << "new elements are value-initialised";
    // With five elements 4 is the last valid index; indices on either side of the range give null
    // and not an address outside the storage.
    EXPECT_EQ(Helper.GetRawPtr(5), nullptr);
    EXPECT_EQ(Helper.GetRawPtr(-1), nullptr);
    // A negative size is treated as 0 and empties the array.
    Helper.Resize(-3);
    EXPECT_EQ(Helper.Num(), 0);
}

TEST_F(PropertyTest, MapHelperAddsReplacesAndReadsInOrder)
{
    const FMapProperty* Tuning = Property<FMapProperty>("Tuning");
    FScriptMapHelper Helper(Tuning, Tuning->ContainerPtrToValuePtr(Source));
    // Excited comes twice, so four calls make three pairs. The second call keeps the pair at index
    // 0 and changes its value from 1 to 3, and key 200 lands at index 2.
    const uint8 Keys[] = {Excited, Calm, Excited, 200};
    const float Values[] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Helper.AddPair(&Keys[Index], &Values[Index]);
    }
    ASSERT_EQ(Helper.Num(), 3);
    EXPECT_EQ(*Helper.GetKeyPtr(0), Excited);
    EXPECT_EQ(*reinterpret_cast<float*>(Helper.GetValuePtr(0)), 3.0f)
        << "an existing key's value is replaced";
    EXPECT_EQ(*Helper.GetKeyPtr(2), 200) << "a key byte outside the enumeration is kept";
    EXPECT_EQ(Helper.GetKeyPtr(3), nullptr);
    EXPECT_EQ(Helper.GetValuePtr(-1), nullptr);
    Helper.EmptyValues();
    EXPECT_TRUE(Source->Tuning.IsEmpty());
}

TEST_F(PropertyTest, NumericValuesConvertSafely)
{
    const FNumericProperty* Speed = Property<FFloatProperty>("Speed");
    const FNumericProperty* Count = Property<FIntProperty>("Count");
    const FNumericProperty* Mood = Property<FByteProperty>("Mood");
    void* SpeedValue = Speed->ContainerPtrToValuePtr(Source);
    void* CountValue = Count->ContainerPtrToValuePtr(Source);
    Speed->SetFloatingPointPropertyValue(SpeedValue, 0.1);
    EXPECT_EQ(Source->Speed, 0.1f) << "rounded to single precision";
    // The float has already lost precision, so reading it back as a double gives the widened 0.1f
    // and not 0.1.
    EXPECT_EQ(Speed->GetFloatingPointPropertyValue(SpeedValue), double(0.1f));
    EXPECT_TRUE(Speed->IsFloatingPoint());
    EXPECT_TRUE(Count->IsInteger());

    struct FCase
    {
        double Value;
        int32 Expected;
    };
    // Fractions are cut towards zero, NaN becomes 0, and values beyond the range stop at the
    // nearest limit. A plain cast would be undefined behaviour for the last four.
    const FCase Cases[] = {{2.9, 2},
                           {-2.9, -2},
                           {std::nan(""), 0},
                           {1e20, std::numeric_limits<int32>::max()},
                           {-1e20, std::numeric_limits<int32>::min()},
                           {std::numeric_limits<double>::infinity(), std::numeric_limits<int32>::max()}};
    for (const FCase& Case : Cases)
    {
        Count->SetFloatingPointPropertyValue(CountValue, Case.Value);
        EXPECT_EQ(Source->Count, Case.Expected) << Case.Value;
    }
    // The same rule holds on the way out: a float that holds NaN reads as the integer 0.
    Speed->SetFloatingPointPropertyValue(SpeedValue, std::nan(""));
    EXPECT_EQ(Speed->GetSignedIntPropertyValue(SpeedValue), 0);
    // 300 is 256 + 44, so the low eight bits leave 44. Integers wrap here, unlike the
    // floating-point values above, which stop at the limits.
    Mood->SetIntPropertyValue(Mood->ContainerPtrToValuePtr(Source), 300);
    EXPECT_EQ(Source->Mood.GetIntValue(), 44) << "a byte keeps the low eight bits";
    EXPECT_EQ(Mood->GetIntPropertyEnum(), ConstructTestMoodEnum());
    // A plain integer property has no enumeration to name.
    EXPECT_EQ(Count->GetIntPropertyEnum(), nullptr);
}

TEST_F(PropertyTest, BoolBytesPassUnchangedAndReadAsTrueWhenNotZero)
{
    const FBoolProperty* Enabled = Property<FBoolProperty>("bEnabled");
    EXPECT_EQ(Enabled->ElementSize, 1);
    // Kept as a raw byte, since a C++ bool holding 2 would be undefined to read. The copy must
    // leave it at 2, and the property's own read turns it into true.
    const uint8 Odd = 2;
    uint8 Copy = 0;
    Enabled->CopyCompleteValue(&Copy, &Odd);
    EXPECT_EQ(Copy, 2);
    EXPECT_TRUE(Enabled->GetPropertyValue(&Odd));
}

TEST_F(PropertyTest, KindsCastAndCompareByType)
{
    const FProperty* Speed = Class->FindPropertyByName("Speed");
    EXPECT_NE(CastField<FNumericProperty>(Speed), nullptr);
    EXPECT_EQ(CastField<FIntProperty>(Speed), nullptr);
    // A null property casts to null, so the result of a failed lookup can go straight into
    // CastField, as the fixture's Property does. The static_cast gives the null a type for the
    // template.
    EXPECT_EQ(CastField<FFloatProperty>(static_cast<const FProperty*>(nullptr)), nullptr);
    EXPECT_STREQ(Speed->GetKindName(), "FloatProperty");

    const UFunction* Configure = ConstructConfigureFunction();
    const UFunction* SetTuning = UTestGadget::StaticClass()->FindFunctionByName("SetTuning");
    // Name and owner do not matter: a member of the class and a parameter of a function match when
    // their kind and their struct, or their key and value types, agree.
    EXPECT_TRUE(
        Class->FindPropertyByName("Settings")->SameType(Configure->FindPropertyByName("NewSettings")));
    EXPECT_TRUE(Class->FindPropertyByName("Tuning")->SameType(SetTuning->FindPropertyByName("NewTuning")));
    EXPECT_FALSE(Speed->SameType(Class->FindPropertyByName("Count")));
    EXPECT_FALSE(Class->FindPropertyByName("Settings")->SameType(nullptr));
    EXPECT_FALSE(Class->FindPropertyByName("Weights")->SameType(Class->FindPropertyByName("Tuning")));
}

TEST_F(PropertyTest, ObjectValuesGoWhereTheirClassOrABaseIsExpected)
{
    // These properties are built on the stack without an owner, since the comparison needs just
    // their kind and class.
    const FObjectProperty AnyObject(FPropertyInit{.Name = "AnyObject"}, UObject::StaticClass());
    const FObjectProperty Gadget(FPropertyInit{.Name = "Gadget"}, UTestGadget::StaticClass());
    const FObjectProperty Unclassed(FPropertyInit{.Name = "Unclassed"}, nullptr);
    // For object properties the comparison has a direction: the property it is called on is the
    // one that receives, and the argument is the one that supplies the value.
    EXPECT_TRUE(AnyObject.SameType(&Gadget)) << "a gadget goes where any object may";
    EXPECT_FALSE(Gadget.SameType(&AnyObject)) << "any object need not be a gadget";
    EXPECT_TRUE(Gadget.SameType(&Gadget));
    // Without a class there is nothing to compare, so the answer is false in both directions.
    EXPECT_FALSE(AnyObject.SameType(&Unclassed));
    EXPECT_FALSE(Unclassed.SameType(&AnyObject));
}
} // namespace
