/*
 * Wraps a std::string, taking in C text, views and strings, and compares and appends by bytes.
 */
#pragma once

#include "CoreTypes.h"

#include <string>
#include <string_view>
#include <utility>

// Engine string: UTF-8 text owned by value.
class FString
{
public:
    FString() = default;
    // A null pointer gives the empty string; std::string itself must not be built from null.
    FString(const char* Text) : Text(Text ? Text : "") {}
    FString(std::string_view Text) : Text(Text) {}
    FString(std::string Text) : Text(std::move(Text)) {}

    // The pointer holds until this string is changed or destroyed.
    const char* operator*() const { return Text.c_str(); }
    const std::string& ToStdString() const { return Text; }
    // Counts bytes, not characters: "é" gives 2.
    int32 Len() const { return static_cast<int32>(Text.size()); }
    bool IsEmpty() const { return Text.empty(); }

    FString& operator+=(const FString& Other)
    {
        Text += Other.Text;
        return *this;
    }
    friend FString operator+(FString Left, const FString& Right)
    {
        Left += Right;
        return Left;
    }

    bool operator==(const FString& Other) const = default;
    auto operator<=>(const FString& Other) const = default;

private:
    std::string Text;
};
