/*
 * Holds one initialised value of a structure for the lifetime of the scope object, which owns its
 * memory.
 */
#include "UObject/StructOnScope.h"

#include "UObject/Class.h"

#include <cstddef>
#include <new>

namespace
{
size_t AlignmentOf(const UStruct* Struct)
{
    const size_t Wanted = Struct ? size_t(Struct->GetMinAlignment()) : 1;
    return Wanted > alignof(std::max_align_t) ? Wanted : alignof(std::max_align_t);
}
} // namespace

FStructOnScope::FStructOnScope(const UStruct* InStruct) : Struct(InStruct)
{
    // A null or empty structure still gets one byte, so Memory is never null.
    const size_t Size = Struct && Struct->GetPropertiesSize() > 0 ? size_t(Struct->GetPropertiesSize()) : 1;
    Memory = static_cast<uint8*>(::operator new(Size, std::align_val_t(AlignmentOf(Struct))));
    if (Struct)
    {
        Struct->InitializeStruct(Memory);
    }
}

FStructOnScope::~FStructOnScope()
{
    // The value must be destroyed before its memory is released.
    if (Struct)
    {
        Struct->DestroyStruct(Memory);
    }
    ::operator delete(Memory, std::align_val_t(AlignmentOf(Struct)));
}
