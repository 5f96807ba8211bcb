#include "ScenarioDocument.h"

#include "HostLimits.h"
#include "ScenarioJson.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace GameHost
{
namespace
{
using FMembers = FJson::object_t;
using FMemberList = FMembers::Container;

// The members of an object being built, found by key through a hash table once the object has a
// few: the library's ordered object searches its list on every insertion, so that an object of n
// keys cost n^2 to read. The table holds positions, so that it stays valid while the list grows.
class FMemberIndex
{
public:
    // The position of Key in Members, or Members.size() when it is not there.
    size_t Find(const FMembers& Members, const std::string& Key) const
    {
        if (Slots.empty())
        {
            for (size_t Position = 0; Position < Members.size(); ++Position)
            {
                if ((Members.begin() + Position)->first == Key)
                {
                    return Position;
                }
            }
            return Members.size();
        }
        for (size_t Slot = Hash(Key) & Mask();; Slot = (Slot + 1) & Mask())
        {
            if (Slots[Slot] == 0)
            {
                return Members.size();
            }
            if ((Members.begin() + (Slots[Slot] - 1))->first == Key)
            {
                return Slots[Slot] - 1;
            }
        }
    }

    // Notes the member just appended to Members.
    void Added(const FMembers& Members)
    {
        if (Members.size() < LinearSearchMembers)
        {
            return;
        }
        if (Members.size() * 2 > Slots.size())
        {
            Slots.assign(std::max<size_t>(Slots.size() * 2, 4 * LinearSearchMembers), 0);
            for (size_t Position = 0; Position < Members.size(); ++Position)
            {
                Insert(Members, Position);
            }
        }
        else
        {
            Insert(Members, Members.size() - 1);
        }
    }

private:
    static constexpr size_t LinearSearchMembers = 8;

    static size_t Hash(std::string_view Key) { return std::hash<std::string_view>()(Key); }
    size_t Mask() const { return Slots.size() - 1; }

    void Insert(const FMembers& Members, size_t Position)
    {
        size_t Slot = Hash((Members.begin() + Position)->first) & Mask();
        while (Slots[Slot] != 0)
        {
            Slot = (Slot + 1) & Mask();
        }
        Slots[Slot] = uint32_t(Position + 1);
    }

    // Positions plus one; 0 is a free slot. A power of two long, at most half full.
    std::vector<uint32_t> Slots;
};

// Builds the document from the parser's events, without recursion. A repeated key keeps its first
// place and takes the last value, as the library's own builder does.
class FDocumentBuilder
{
public:
    explicit FDocumentBuilder(FJson& Root) : Root(Root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool Value) { return Put(Value); }
    bool number_integer(FJson::number_integer_t Value) { return Put(Value); }
    bool number_unsigned(FJson::number_unsigned_t Value) { return Put(Value); }
    bool number_float(FJson::number_float_t Value, const FJson::string_t&) { return Put(Value); }
    bool string(FJson::string_t& Value) { return Put(std::move(Value)); }
    bool binary(FJson::binary_t& Value) { return Put(FJson::binary(std::move(Value))); }
    bool start_object(std::size_t) { return Open(FJson::object()); }
    bool start_array(std::size_t) { return Open(FJson::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(FJson::string_t& Key)
    {
        FContainer& Top = Containers.back();
        FMembers& Members = Top.Value->get_ref<FMembers&>();
        const size_t Position = Top.Index.Find(Members, Key);
        if (Position == Members.size())
        {
            static_cast<FMemberList&>(Members).emplace_back(std::move(Key), nullptr);
            Top.Index.Added(Members);
        }
        Top.Member = &(Members.begin() + Position)->second;
        return true;
    }

    bool parse_error(std::size_t Position, const std::string& Token, const nlohmann::detail::exception& Error)
    {
        ErrorPosition = Position;
        ErrorToken = Token;
        ErrorId = Error.id;
        ErrorMessage = Error.what();
        return false;
    }

    bool bTooDeep = false;
    size_t ErrorPosition = 0;
    std::string ErrorToken;
    int ErrorId = 0;
    std::string ErrorMessage;

private:
    struct FContainer
    {
        FJson* Value = nullptr;
        // For an object: the member the next value goes to, and the index of its keys.
        FJson* Member = nullptr;
        FMemberIndex Index;
    };

    FJson& Place(FJson&& Value)
    {
        if (Containers.empty())
        {
            Root = std::move(Value);
            return Root;
        }
        FContainer& Top = Containers.back();
        if (Top.Value->is_array())
        {
            FJson::array_t& Elements = Top.Value->get_ref<FJson::array_t&>();
            Elements.push_back(std::move(Value));
            return Elements.back();
        }
        *Top.Member = std::move(Value);
        return *Top.Member;
    }

    bool Put(FJson&& Value)
    {
        Place(std::move(Value));
        return true;
    }

    bool Open(FJson&& Empty)
    {
        if (Containers.size() >= MaxJsonDepth)
        {
            bTooDeep = true;
            return false;
        }
        FJson& Value = Place(std::move(Empty));
        Containers.push_back(FContainer{&Value, nullptr, {}});
        return true;
    }

    bool Close()
    {
        Containers.pop_back();
        return true;
    }

    FJson& Root;
    std::vector<FContainer> Containers;
};

// "line L, column C" of the byte at Offset, both counted from 1, columns in bytes.
std::string PlaceOf(const std::string& Text, size_t Offset)
{
    size_t Line = 1;
    size_t LineStart = 0;
    for (size_t Index = 0; Index < Offset && Index < Text.size(); ++Index)
    {
        if (Text[Index] == '\n')
        {
            ++Line;
            LineStart = Index + 1;
        }
    }
    return "line " + std::to_string(Line) + ", column " + std::to_string(Offset - LineStart + 1);
}

// The offset of the first bracket that opens a level past MaxJsonDepth, in text that is well
// formed up to it.
size_t FindTooDeepBracket(const std::string& Text)
{
    size_t Depth = 0;
    bool bInString = false;
    bool bEscaped = false;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        const char Character = Text[Index];
        if (bEscaped)
        {
            bEscaped = false;
        }
        else if (bInString)
        {
            bEscaped = Character == '\\';
            bInString = Character != '"';
        }
        else if (Character == '"')
        {
            bInString = true;
        }
        else if (Character == '[' || Character == '{')
        {
            if (++Depth > MaxJsonDepth)
            {
                return Index;
            }
        }
        else if ((Character == ']' || Character == '}') && Depth > 0)
        {
            --Depth;
        }
    }
    return Text.size();
}

[[noreturn]] void FailAt(const std::string& Text, size_t Offset, const std::string& What)
{
    throw FScenarioError("", "malformed JSON: parse error at " + PlaceOf(Text, Offset) + ": " + What);
}
} // namespace

FJson ParseScenarioDocument(const std::string& Text)
{
    FJson Document;
    FDocumentBuilder Builder(Document);
    if (FJson::sax_parse(Text, &Builder, FJson::input_format_t::json, true, false))
    {
        // The library's lexer reads a NUL byte as the end of the input.
        if (const size_t Nul = Text.find('\0'); Nul != std::string::npos)
        {
            FailAt(Text, Nul, "unexpected NUL byte after the document");
        }
        return Document;
    }
    if (Builder.bTooDeep)
    {
        FailAt(Text, FindTooDeepBracket(Text),
               "arrays and objects nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
    }
    // The position is that of the last byte read, counted from 1.
    const size_t Last = Builder.ErrorPosition;
    if (Last >= 1 && Last <= Text.size() && Text[Last - 1] == '\0')
    {
        FailAt(Text, Last - 1, "unexpected NUL byte");
    }
    std::string Message = Builder.ErrorMessage;
    if (const size_t End = Message.find("] ");
        Message.rfind("[json.exception.", 0) == 0 && End != std::string::npos)
    {
        Message = Message.substr(End + 2);
    }
    // A number too large for a double is not a syntax error to the library, and its message has
    // no place: the number ends at the position.
    if (Builder.ErrorId == 406 && Builder.ErrorToken.size() <= Last)
    {
        Message += " at " + PlaceOf(Text, Last - Builder.ErrorToken.size());
    }
    throw FScenarioError("", "malformed JSON: " + Message);
}
} // namespace GameHost
