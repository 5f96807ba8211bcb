/*
 * Lays out the memory block of a function's parameters and binds the function to native code found
 * by name in its outer class. The layout writes an offset into each property and derives the
 * block's size and alignment from them, so it has to run again after the properties change.
 */
#include "UObject/Function.h"

#include "UObject/Property.h"

IMPLEMENT_ENGINE_CLASS(UFunction, "/Script/CoreUObject", "Function", CLASS_None, EClassCastFlags::UFunction,
                       "Engine")

UClass* UFunction::GetOuterUClass() const
{
    UObject* Outer = GetOuter();
    return Outer && Outer->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Outer) : nullptr;
}

FProperty* UFunction::GetReturnProperty() const
{
    for (FProperty* Property : GetProperties())
    {
        if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
        {
            return Property;
        }
    }
    return nullptr;
}

namespace
{
// AlignUp(5, 8) is 12 / 8 * 8 = 8, and 8 stays 8. Alignment must not be zero.
int32 AlignUp(int32 Value, int32 Alignment)
{
    return (Value + Alignment - 1) / Alignment * Alignment;
}
} // namespace

void UFunction::LayOutParameters()
{
    int32 Offset = 0;
    int32 Alignment = 1;
    NumParms = 0;
    ReturnValueOffset = INDEX_NONE;
    for (FProperty* Property : GetProperties())
    {
        const int32 PropertyAlignment = Property->GetMinAlignment();
        Offset = AlignUp(Offset, PropertyAlignment);
        Property->SetOffset_Internal(Offset);
        // The first return property counts, as in GetReturnProperty.
        if (Property->HasAnyPropertyFlags(CPF_ReturnParm) && ReturnValueOffset == INDEX_NONE)
        {
            ReturnValueOffset = Offset;
        }
        Offset += Property->GetSize();
        Alignment = PropertyAlignment > Alignment ? PropertyAlignment : Alignment;
        if (Property->HasAnyPropertyFlags(CPF_Parm))
        {
            ++NumParms;
        }
    }
    MinAlignment = Alignment;
    // The end is padded as well: sizes 1, 8 and 1 with matching alignments get offsets 0, 8 and
    // 16, and the size 17 becomes 24.
    ParmsSize = AlignUp(Offset, Alignment);
    PropertiesSize = ParmsSize;
}

bool UFunction::Bind()
{
    const UClass* Class = GetOuterUClass();
    // A failed lookup also clears an earlier binding.
    Func = Class ? Class->FindNativeFunction(GetFName()) : nullptr;
    return Func != nullptr;
}
