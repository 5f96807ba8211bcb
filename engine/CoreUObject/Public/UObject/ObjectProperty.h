#pragma once

#include "UObject/Property.h"

class UClass;
class UObject;

// A plain object pointer to an object of PropertyClass (or of a class derived from it), or null.
class FObjectProperty : public TProperty<UObject*, FProperty>
{
    DECLARE_FIELD(FObjectProperty, ObjectProperty, TProperty<UObject*, FProperty>)

public:
    FObjectProperty(const FPropertyInit& Init, UClass* InPropertyClass)
        : TProperty<UObject*, FProperty>(Init), PropertyClass(InPropertyClass)
    {
    }

    UObject* GetObjectPropertyValue(const void* Value) const { return GetPropertyValue(Value); }
    void SetObjectPropertyValue(void* Value, UObject* Object) const { SetPropertyValue(Value, Object); }

    // As an object constant is checked: Other's class is this one's or derived from it, so that a
    // variable of a derived class passes as an argument and a result goes into a base-class variable.
    bool SameType(const FProperty* Other) const override;

    UClass* PropertyClass;
};
