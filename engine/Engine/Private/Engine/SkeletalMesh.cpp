/*
 * Registers the skeletal mesh class with the engine's class system.
 */
#include "Engine/SkeletalMesh.h"

IMPLEMENT_ENGINE_CLASS(USkeletalMesh, "/Script/Engine", "SkeletalMesh",
                       CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None, "Engine")
