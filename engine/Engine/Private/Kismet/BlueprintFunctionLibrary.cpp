/*
 * Registers the base class of function libraries, marked abstract because it is meant to be
 * derived from.
 */
#include "Kismet/BlueprintFunctionLibrary.h"

IMPLEMENT_ENGINE_CLASS(UBlueprintFunctionLibrary, "/Script/Engine", "BlueprintFunctionLibrary",
                       CLASS_Abstract | CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None,
                       "Engine")
