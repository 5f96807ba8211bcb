/*
 * Registers the controller class and passes construction on to its base class.
 */
#include "GameFramework/Controller.h"

IMPLEMENT_ENGINE_CLASS(AController, "/Script/Engine", "Controller",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None, "Engine")

AController::AController(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}
