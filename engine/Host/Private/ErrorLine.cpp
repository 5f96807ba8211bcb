#include "ErrorLine.h"

#include "HostLimits.h"

#include <cstdio>

namespace GameHost
{
namespace
{
constexpr size_t MaxSubjectBytes = 200;
constexpr const char* Ellipsis = "...";
constexpr size_t EllipsisBytes = 3;

// The length of the well-formed UTF-8 sequence at Text[At] of two bytes or more, or 0.
size_t MultiByteSequenceLength(const std::string& Text, size_t At)
{
    const auto Byte = [&](size_t Index)
    {
        return static_cast<unsigned char>(Text[Index]);
    };
    const unsigned char Lead = Byte(At);
    size_t Length = 0;
    unsigned char SecondMin = 0x80;
    unsigned char SecondMax = 0xbf;
    if (Lead >= 0xc2 && Lead <= 0xdf)
    {
        Length = 2;
    }
    else if (Lead >= 0xe0 && Lead <= 0xef)
    {
        Length = 3;
        SecondMin = Lead == 0xe0 ? 0xa0 : 0x80; // no overlong forms
        SecondMax = Lead == 0xed ? 0x9f : 0xbf; // no surrogates
    }
    else if (Lead >= 0xf0 && Lead <= 0xf4)
    {
        Length = 4;
        SecondMin = Lead == 0xf0 ? 0x90 : 0x80;
        SecondMax = Lead == 0xf4 ? 0x8f : 0xbf; // nothing past U+10FFFF
    }
    if (Length == 0 || At + Length > Text.size() || Byte(At + 1) < SecondMin || Byte(At + 1) > SecondMax)
    {
        return 0;
    }
    for (size_t Index = At + 2; Index < At + Length; ++Index)
    {
        if (Byte(Index) < 0x80 || Byte(Index) > 0xbf)
        {
            return 0;
        }
    }
    return Length;
}

// Text escaped, cut to at most MaxBytes with the ellipsis when it does not fit whole. A character
// or an escape is never split.
std::string Escaped(const std::string& Text, size_t MaxBytes)
{
    std::string Result;
    size_t CutAt = 0; // the length of the result that still leaves room for the ellipsis
    for (size_t At = 0; At < Text.size();)
    {
        const unsigned char Byte = static_cast<unsigned char>(Text[At]);
        char Escape[8];
        const size_t Length = Byte >= 0x80 ? MultiByteSequenceLength(Text, At) : 1;
        if (Byte < 0x20 || Byte == 0x7f)
        {
            std::snprintf(Escape, sizeof(Escape), "\\u%04x", unsigned(Byte));
            Result += Escape;
        }
        else if (Length == 0)
        {
            std::snprintf(Escape, sizeof(Escape), "\\x%02x", unsigned(Byte));
            Result += Escape;
        }
        else
        {
            Result.append(Text, At, Length);
        }
        At += Length == 0 ? 1 : Length;
        if (Result.size() > MaxBytes)
        {
            return Result.substr(0, CutAt) + Ellipsis;
        }
        if (Result.size() + EllipsisBytes <= MaxBytes)
        {
            CutAt = Result.size();
        }
    }
    return Result;
}
} // namespace

std::string FormatErrorLine(const std::string& Subject, const std::string& Message)
{
    const std::string Head = Escaped(Subject, MaxSubjectBytes) + ": ";
    return Head + Escaped(Message, MaxErrorLineBytes - Head.size()) + "\n";
}
} // namespace GameHost
