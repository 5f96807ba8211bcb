#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

class UObject;

// Consistency checks of reflected types, one message per fault found; empty when consistent.

// A class, structure, enumeration or function: names, layout of properties inside the native size,
// parameter blocks, bound native entries, container inner properties and operations.
TArray<FString> VerifyReflectedType(const UObject* Type);

// Every registered type and package: builds each, checks it as above and checks that it was built
// under its registered reflected name in its registered package.
TArray<FString> VerifyCompiledInTypes();
