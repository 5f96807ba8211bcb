#include "LeaningComponentBase.h"

#include "Containers/String.h"
#include "Engine/Engine.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Misc/StringConversion.h"

namespace
{
// Shown for one frame: the next update posts a fresh one.
constexpr float DebugMessageTime = 1e-05f;
// Every line after the first starts with a space, a carriage return and a line feed.
constexpr const char* LineBreak = " \r\n";
} // namespace

void ULeaningComponentBase::ShowDebugInfo(const bool bShow)
{
    if (!bShow || !GEngine)
    {
        return;
    }
    using StringConversion::Conv_DoubleToString;
    using StringConversion::Conv_IntToString;
    const FString Message = FString("Lean Angle : ") + Conv_IntToString(GetLeanAngle()) + LineBreak +
                            "Overall Angle : " + Conv_IntToString(OverallAngle) + LineBreak +
                            "Lean Angle + : " + Conv_DoubleToString(double(GetPreciseLeanAngle())) +
                            LineBreak +
                            "Overall Angle + : " + Conv_DoubleToString(double(OverallAnglePrecise)) +
                            LineBreak + "Lean Intensity : " + Conv_DoubleToString(double(LeanIntensity)) +
                            LineBreak + "Lean Limit : " + Conv_DoubleToString(double(LeanLimit_inDegree));
    GEngine->AddOnScreenDebugMessage(-1, DebugMessageTime, FColor(255, 0, 0, 255), Message, true,
                                     FVector2D(1.0, 1.0));
}
