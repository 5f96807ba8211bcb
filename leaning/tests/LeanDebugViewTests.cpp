/*
 * Turns the debug view on and reads back the on-screen messages that an update leaves in the
 * engine object. The message is posted before the update changes the lean, so it shows the values
 * of the frame before. Draining empties the list, which lets a test tie a message to one tick.
 */
#include "LeaningWorldFixture.h"

#include <bit>
#include <string>

// An initialised component with the debug view on; each test reads the message of one update.
class LeanDebugView : public FLeaningWorldTest
{
protected:
    void SetUp() override
    {
        FLeaningWorldTest::SetUp();
        StartPlay();
        Component->DebugView = true;
        // Drops whatever was posted during start-up, so that the counts begin at zero.
        GEngine->DrainMessages();
    }

    // Returns an empty string when nothing was posted, so the caller's comparison fails instead of
    // an empty array being indexed. EXPECT is used because ASSERT cannot return from a function
    // with a result.
    std::string PostedByOneUpdate()
    {
        Tick(Frame60);
        TArray<UEngine::FOnScreenMessage> Messages = GEngine->DrainMessages();
        EXPECT_EQ(Messages.Num(), 1);
        return Messages.IsEmpty() ? std::string() : Messages[0].Message.ToStdString();
    }

    static std::string Text(const char* Lean, const char* Overall, const char* LeanPrecise,
                            const char* OverallPrecise, const char* Intensity, const char* Limit)
    {
        return std::string("Lean Angle : ") + Lean + " \r\nOverall Angle : " + Overall +
               " \r\nLean Angle + : " + LeanPrecise + " \r\nOverall Angle + : " + OverallPrecise +
               " \r\nLean Intensity : " + Intensity + " \r\nLean Limit : " + Limit;
    }
};

TEST_F(LeanDebugView, DefaultsPostSixLinesWithTheFixedArguments)
{
    Tick(Frame60);
    TArray<UEngine::FOnScreenMessage> Messages = GEngine->DrainMessages();
    ASSERT_EQ(Messages.Num(), 1);
    const UEngine::FOnScreenMessage& Message = Messages[0];
    EXPECT_EQ(Message.Message.ToStdString(), Text("0", "0", "0.0", "0.0", "3.0", "35.0"));
    EXPECT_EQ(Message.Key, -1);
    // Comparing the bits pins the exact float, without a decimal literal or a tolerance.
    EXPECT_EQ(std::bit_cast<uint32>(Message.TimeToDisplay), 0x3727C5ACu);
    EXPECT_EQ(Message.DisplayColor, FColor(255, 0, 0, 255));
    EXPECT_TRUE(Message.bNewerOnTop);
    EXPECT_EQ(Message.TextScale.X, 1.0);
    EXPECT_EQ(Message.TextScale.Y, 1.0);
}

TEST_F(LeanDebugView, ShowsTheValuesBeforeTheUpdate)
{
    // The inactive update zeroes the lean after posting it.
    Component->ComponentActivation = Inactive;
    // The component's members are written directly, since ToggleActivation would zero the lean
    // before it could be shown. -2.5 appears as 3 when rounded and as 2.5 when precise.
    Component->LeanAngle = -2.5f;
    Component->OverallAnglePrecise = 2.9f;
    Component->OverallAngle = 2;
    Component->SetNewLeanIntensity(SmoothParams{}, 5.24f);
    EXPECT_EQ(PostedByOneUpdate(), Text("3", "2", "2.5", "2.9", "5.24", "35.0"));
    EXPECT_EQ(PostedByOneUpdate(), Text("0", "2", "0.0", "2.9", "5.24", "35.0"))
        << "still posted while inactive";
}

TEST_F(LeanDebugView, NothingIsPostedWithTheViewOffOrWithoutTheEngineObject)
{
    Component->DebugView = false;
    Component->ComponentActivation = Inactive;
    Tick(Frame60, 3);
    EXPECT_TRUE(GEngine->GetMessages().IsEmpty());

    Component->DebugView = true;
    UEngine* Engine = GEngine;
    GEngine = nullptr;
    Tick(Frame60);
    // Restored before the messages are read, as the list lives in this object and later tests need
    // it too.
    GEngine = Engine;
    EXPECT_TRUE(GEngine->GetMessages().IsEmpty());
}
