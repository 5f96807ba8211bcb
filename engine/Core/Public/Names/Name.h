#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

#include <functional>
#include <string>
#include <string_view>

// Interned, case-sensitive engine name. The empty text and "None" are both NAME_None.
// A name is an index into a process-wide table that only grows; comparing two names
// compares two integers.
class FName
{
public:
    constexpr FName() = default;
    FName(const char* Text);
    FName(std::string_view Text);
    FName(const std::string& Text) : FName(std::string_view(Text)) {}
    FName(const FString& Text);

    bool IsNone() const { return Index == 0; }
    FString ToString() const;
    const std::string& GetPlainString() const;
    int32 GetComparisonIndex() const { return Index; }

    bool operator==(const FName& Other) const = default;
    // Orders by text, so sorted names read alphabetically.
    bool LexicalLess(const FName& Other) const { return GetPlainString() < Other.GetPlainString(); }

private:
    int32 Index = 0;
};

inline constexpr FName NAME_None;

template <> struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept
    {
        return std::hash<int32>()(Name.GetComparisonIndex());
    }
};
