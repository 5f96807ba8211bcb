#pragma once

#include "CoreTypes.h"

class UStruct;

// Memory for one value of a reflected struct (a structure, or a function's parameter block),
// initialised on construction and destroyed with this object.
class FStructOnScope
{
public:
    explicit FStructOnScope(const UStruct* InStruct);
    ~FStructOnScope();

    FStructOnScope(const FStructOnScope&) = delete;
    FStructOnScope& operator=(const FStructOnScope&) = delete;

    uint8* GetStructMemory() const { return Memory; }
    const UStruct* GetStruct() const { return Struct; }

private:
    const UStruct* Struct;
    uint8* Memory = nullptr;
};
