#pragma once

#include "UObject/Property.h"

class UScriptStruct;

// A structure held by value; its size, alignment and value operations are the structure's own.
class FStructProperty : public FProperty
{
    DECLARE_FIELD(FStructProperty, StructProperty, FProperty)

public:
    // Struct must be built already: its size is read here.
    FStructProperty(const FPropertyInit& Init, UScriptStruct* InStruct);

    bool SameType(const FProperty* Other) const override
    {
        return Super::SameType(Other) && static_cast<const FStructProperty*>(Other)->Struct == Struct;
    }

    UScriptStruct* Struct;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
};
