/*
 * Interns strings in one table shared by the whole process, so that a name is just an index into
 * it. Construction looks the text up or appends it, and reading goes back through the index.
 * Entries are never removed, so indices and returned string references stay valid.
 */
#include "Names/Name.h"

#include <deque>
#include <unordered_map>

namespace
{
struct FNameTable
{
    std::deque<std::string> Texts{"None"};
    // Must be declared after Texts, whose first element it views while being initialized.
    std::unordered_map<std::string_view, int32> Indices{{Texts.front(), 0}};

    int32 FindOrAdd(std::string_view Text)
    {
        if (Text.empty())
        {
            // Empty text shares index 0 with "None".
            return 0;
        }
        if (const auto Found = Indices.find(Text); Found != Indices.end())
        {
            return Found->second;
        }
        // A deque never moves its elements, so the views held as keys stay valid.
        const std::string& Stored = Texts.emplace_back(Text);
        const int32 NewIndex = static_cast<int32>(Texts.size() - 1);
        Indices.emplace(Stored, NewIndex);
        return NewIndex;
    }
};

FNameTable& GetNameTable()
{
    // Built on first use, so names created during static initialization find it ready.
    static FNameTable Table;
    return Table;
}
} // namespace

FName::FName(const char* Text) : FName(std::string_view(Text ? Text : "")) {}

FName::FName(std::string_view Text) : Index(GetNameTable().FindOrAdd(Text)) {}

// The temporary string outlives the delegated call, and the table stores its own copy.
FName::FName(const FString& Text) : FName(std::string_view(Text.ToStdString())) {}

FString FName::ToString() const { return FString(GetPlainString()); }

const std::string& FName::GetPlainString() const { return GetNameTable().Texts[static_cast<size_t>(Index)]; }
