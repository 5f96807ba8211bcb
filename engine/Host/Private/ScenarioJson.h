#pragma once

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "TraceWriter.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace GameHost
{
// A fault in a scenario, at a place such as "calls[2].args.NewLeanIntensity".
class FScenarioError : public std::runtime_error
{
public:
    FScenarioError(std::string Place, const std::string& Message)
        : std::runtime_error(Message), Place(std::move(Place))
    {
    }
    const std::string& GetPlace() const { return Place; }

private:
    std::string Place;
};

// A JSON value of the scenario with its place in the file, and the readers of the value kinds
// the scenario format knows. Every reader throws FScenarioError naming the place.
class FJsonCursor
{
public:
    FJsonCursor(const FJson& Value, std::string Place) : Value(Value), Place(std::move(Place)) {}

    const FJson& Get() const { return Value; }
    const std::string& GetPlace() const { return Place; }

    // An object whose keys are all among Allowed; Required keys must be present.
    void ExpectObject(std::initializer_list<std::string_view> Allowed,
                      std::initializer_list<std::string_view> Required = {}) const;
    void ExpectObject() const;
    void ExpectArray() const;
    bool Has(std::string_view Key) const;
    FJsonCursor Member(std::string_view Key) const;
    // Visits the members of an object in file order, each as (key, cursor), without looking any up.
    template <typename VisitorType> void ForEachMember(VisitorType&& Visit) const
    {
        for (const auto& [Key, Member] : Value.items())
        {
            Visit(Key, FJsonCursor(Member, MemberPlace(Key)));
        }
    }
    FJsonCursor Element(size_t Index) const;
    size_t Size() const { return Value.size(); }
    bool IsNull() const { return Value.is_null(); }
    bool IsString() const { return Value.is_string(); }
    bool IsNumber() const;

    // A number, or one of the strings "NaN", "Infinity", "-Infinity".
    double Number() const;
    // A whole JSON number within [Min, Max].
    int64_t Integer(int64_t Min, int64_t Max, const char* Expected) const;
    bool Bool() const;
    std::string String() const;
    FVector Vector() const;
    FRotator Rotator() const;
    FQuat Quat() const;

    [[noreturn]] void Fail(const std::string& Message) const { throw FScenarioError(Place, Message); }

private:
    std::string MemberPlace(const std::string& Key) const { return Place.empty() ? Key : Place + "." + Key; }

    const FJson& Value;
    std::string Place;
};
} // namespace GameHost
