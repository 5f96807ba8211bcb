#pragma once

#include "ScenarioJson.h"

#include <memory>
#include <string>

class FProperty;
class UClass;
class UFunction;
class UObject;

namespace GameHost
{
// Turns the scenario's object references ("hero", "hero.Mesh", an asset name) into objects.
class IObjectResolver
{
public:
    virtual ~IObjectResolver() = default;
    // The object Reference names, when it is of class Expected; otherwise null, or a scenario
    // error while the scenario is being checked.
    virtual UObject* Resolve(const std::string& Reference, const UClass* Expected,
                             const FJsonCursor& At) const = 0;
};

// Names objects the way the scenario refers to them.
class IObjectNamer
{
public:
    virtual ~IObjectNamer() = default;
    // The reference text of Object, or a null JSON value for no object.
    virtual FJson Reference(const UObject* Object) const = 0;
    // A returned component described in full; other objects by reference.
    virtual FJson Describe(const UObject* Object) const = 0;
};

// Reads a scenario value into the value of Property at Value (already initialised). Throws a
// scenario error naming the place when the JSON does not fit the property's kind.
void ReadPropertyValue(const FProperty* Property, const FJsonCursor& Json, void* Value,
                       const IObjectResolver& Resolver);

// The JSON form of the value of Property at Value; objects through Namer (described in full when
// bDescribeObjects).
FJson WritePropertyValue(const FProperty* Property, const void* Value, const IObjectNamer& Namer,
                         bool bDescribeObjects = false);

// Storage for one value of a property, initialised on construction and destroyed with it.
class FPropertyValue
{
public:
    explicit FPropertyValue(const FProperty* Property);
    ~FPropertyValue();
    FPropertyValue(const FPropertyValue&) = delete;
    FPropertyValue& operator=(const FPropertyValue&) = delete;

    void* Get() const { return Memory; }

private:
    const FProperty* Property;
    void* Memory;
};

// A parameter block of a function, laid out by its parameter properties and initialised.
class FParameterBlock
{
public:
    explicit FParameterBlock(const UFunction* Function);
    ~FParameterBlock();
    FParameterBlock(const FParameterBlock&) = delete;
    FParameterBlock& operator=(const FParameterBlock&) = delete;

    void* Get() const { return Memory; }

private:
    const UFunction* Function;
    void* Memory;
};
} // namespace GameHost
