#include "ScenarioJson.h"

#include <cmath>
#include <limits>

namespace GameHost
{
void FJsonCursor::ExpectObject() const
{
    if (!Value.is_object())
    {
        Fail("expected an object");
    }
}

void FJsonCursor::ExpectObject(std::initializer_list<std::string_view> Allowed,
                               std::initializer_list<std::string_view> Required) const
{
    ExpectObject();
    ForEachMember(
        [&](const std::string& Key, const FJsonCursor& Member)
        {
            bool bKnown = false;
            for (std::string_view Name : Allowed)
            {
                bKnown = bKnown || Name == Key;
            }
            if (!bKnown)
            {
                Member.Fail("unknown key");
            }
        });
    for (std::string_view Name : Required)
    {
        if (!Has(Name))
        {
            throw FScenarioError(MemberPlace(std::string(Name)), "missing required key");
        }
    }
}

void FJsonCursor::ExpectArray() const
{
    if (!Value.is_array())
    {
        Fail("expected an array");
    }
}

bool FJsonCursor::Has(std::string_view Key) const
{
    return Value.is_object() && Value.contains(Key);
}

FJsonCursor FJsonCursor::Member(std::string_view Key) const
{
    const std::string Name(Key);
    return FJsonCursor(Value.at(Name), MemberPlace(Name));
}

FJsonCursor FJsonCursor::Element(size_t Index) const
{
    return FJsonCursor(Value.at(Index), Place + "[" + std::to_string(Index) + "]");
}

bool FJsonCursor::IsNumber() const
{
    if (Value.is_number())
    {
        return true;
    }
    if (Value.is_string())
    {
        const std::string& Text = Value.get_ref<const std::string&>();
        return Text == "NaN" || Text == "Infinity" || Text == "-Infinity";
    }
    return false;
}

double FJsonCursor::Number() const
{
    if (Value.is_number())
    {
        return Value.get<double>();
    }
    if (Value.is_string())
    {
        const std::string& Text = Value.get_ref<const std::string&>();
        if (Text == "NaN")
        {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (Text == "Infinity")
        {
            return std::numeric_limits<double>::infinity();
        }
        if (Text == "-Infinity")
        {
            return -std::numeric_limits<double>::infinity();
        }
    }
    Fail("expected a number");
}

int64_t FJsonCursor::Integer(int64_t Min, int64_t Max, const char* Expected) const
{
    int64_t Result = 0;
    if (Value.is_number_unsigned())
    {
        const uint64_t Unsigned = Value.get<uint64_t>();
        if (Unsigned > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        {
            Fail(Expected);
        }
        Result = static_cast<int64_t>(Unsigned);
    }
    else if (Value.is_number_integer())
    {
        Result = Value.get<int64_t>();
    }
    else
    {
        Fail(Expected);
    }
    if (Result < Min || Result > Max)
    {
        Fail(Expected);
    }
    return Result;
}

bool FJsonCursor::Bool() const
{
    if (!Value.is_boolean())
    {
        Fail("expected true or false");
    }
    return Value.get<bool>();
}

std::string FJsonCursor::String() const
{
    if (!Value.is_string())
    {
        Fail("expected a string");
    }
    return Value.get<std::string>();
}

namespace
{
template <size_t N> void ReadNumbers(const FJsonCursor& Cursor, double (&Out)[N], const char* Expected)
{
    if (!Cursor.Get().is_array() || Cursor.Size() != N)
    {
        Cursor.Fail(Expected);
    }
    for (size_t Index = 0; Index < N; ++Index)
    {
        Out[Index] = Cursor.Element(Index).Number();
    }
}
} // namespace

FVector FJsonCursor::Vector() const
{
    double V[3];
    ReadNumbers(*this, V, "expected an array of 3 numbers [x, y, z]");
    return FVector(V[0], V[1], V[2]);
}

FRotator FJsonCursor::Rotator() const
{
    double V[3];
    ReadNumbers(*this, V, "expected an array of 3 numbers [pitch, yaw, roll]");
    return FRotator(V[0], V[1], V[2]);
}

FQuat FJsonCursor::Quat() const
{
    double V[4];
    ReadNumbers(*this, V, "expected an array of 4 numbers [x, y, z, w]");
    return FQuat(V[0], V[1], V[2], V[3]);
}
} // namespace GameHost
