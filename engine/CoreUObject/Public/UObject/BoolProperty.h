#pragma once

#include "UObject/Property.h"

// A native bool of one whole byte (not a bit field).
class FBoolProperty : public TProperty<bool, FProperty>
{
    DECLARE_FIELD(FBoolProperty, BoolProperty, TProperty<bool, FProperty>)

public:
    using TProperty<bool, FProperty>::TProperty;
};
