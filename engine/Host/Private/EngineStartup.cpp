/*
 * Starts and ends the engine for a run and looks up two game classes by package and name. The
 * package names repeat the entries of GameModules behind "/Script/", so a renamed module must be
 * changed in both places.
 */
#include "EngineStartup.h"

#include "Engine/Engine.h"
#include "Modules/ModuleManager.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/GarbageCollection.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/UObjectGlobals.h"

namespace GameHost
{
namespace
{
// The game's modules, as the game's project lists them.
constexpr const char* GameModules[] = {"D100AdaviduRidoDizurOzudoza", "TVK_Scratch"};
} // namespace

FEngineSession::FEngineSession()
{
    ProcessNewlyLoadedObjects();
    for (const char* Module : GameModules)
    {
        FModuleManager::Get().LoadModule(FName(Module));
    }
    GEngine = NewObject<UEngine>(nullptr, UEngine::StaticClass(), FName("GameEngine"), RF_Transient);
}

FEngineSession::~FEngineSession()
{
    FModuleManager::Get().UnloadModulesAtShutdown();
    if (GEngine)
    {
        // Marking comes before the collection so that this same pass can free the engine object;
        // the global pointer is cleared only afterwards.
        GEngine->MarkAsGarbage();
    }
    CollectGarbage();
    GEngine = nullptr;
}

UClass* FindLeaningComponentClass()
{
    return FindReflectedClass(FName("/Script/D100AdaviduRidoDizurOzudoza"), FName("LeaningComponentBase"));
}

UClass* FindFunctionLibraryClass()
{
    return FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib"));
}
} // namespace GameHost
