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

    bool SameType(const FProperty* Other) const override
    {
        return Super::SameType(Other) &&
               static_cast<const FObjectProperty*>(Other)->PropertyClass == PropertyClass;
    }

    UClass* PropertyClass;
};
