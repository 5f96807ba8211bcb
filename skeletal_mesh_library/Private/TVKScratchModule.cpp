#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"

// The module holds no state: start-up and shut-down have nothing to do.
class FTVKScratchModule : public IModuleInterface
{
public:
    void StartupModule() override {}
    void ShutdownModule() override {}
};

// Registers "TVK_Scratch" with its creator during static initialisation.
static FStaticallyLinkedModuleRegistrant<FTVKScratchModule> TVKScratchModuleRegistrant(TEXT("TVK_Scratch"));
