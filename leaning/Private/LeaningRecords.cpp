#include "LeaningComponentBase.h"

IMPLEMENT_ENGINE_CLASS(ULeaningComponentBase, "/Script/D100AdaviduRidoDizurOzudoza", "LeaningComponentBase",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       CASTCLASS_None, "Engine")
