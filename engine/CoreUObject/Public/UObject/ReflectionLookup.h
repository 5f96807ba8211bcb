#pragma once

#include "Names/Name.h"

class UClass;
class UEnum;
class UScriptStruct;

// Finding reflected types by their reflected names: a class by its name without prefix
// ("LeaningComponentBase", never "ULeaningComponentBase"), structures and enumerations by their
// registered names. A registered type is built on first request; types that exist without a
// registration (the engine's own classes) are found among the package's objects. Null when unknown.

UClass* FindReflectedClass(FName PackageName, FName Name);
UScriptStruct* FindReflectedStruct(FName PackageName, FName Name);
UEnum* FindReflectedEnum(FName PackageName, FName Name);

// The same in any package; the first registered, then the first existing, wins.
UClass* FindReflectedClass(FName Name);
UScriptStruct* FindReflectedStruct(FName Name);
UEnum* FindReflectedEnum(FName Name);
