/*
 * Describes FName members: TProperty handles their values, DECLARE_FIELD adds the cast bit.
 */
#pragma once

#include "UObject/Property.h"

class FNameProperty : public TProperty<FName, FProperty>
{
    DECLARE_FIELD(FNameProperty, NameProperty, TProperty<FName, FProperty>)

public:
    using TProperty<FName, FProperty>::TProperty;
};
