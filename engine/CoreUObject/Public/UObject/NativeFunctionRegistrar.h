#pragma once

#include "UObject/Class.h"

// One entry of a class's natives table: a function's name (UTF-8, spelled as in its function record)
// and its native entry.
struct FNameNativePtrPair
{
    const char* NameUTF8;
    FNativeFuncPtr Pointer;
};

// The natives registration a class runs once, as the last step of creating its class object.
struct FNativeFunctionRegistrar
{
    static void RegisterFunction(UClass* Class, const char* NameUTF8, FNativeFuncPtr Pointer);
    // Stores each of the Count entries of Table in Class under its name.
    static void RegisterFunctions(UClass* Class, const FNameNativePtrPair* Table, int32 Count);
};
