// The module object of "D100AdaviduRidoDizurOzudoza" and its registration with the engine.

#include "Modules/ModuleManager.h"

// Holds nothing: the module's types reach the engine through their records, not through start-up.
class FLeaningModule : public IModuleInterface
{
public:
    void StartupModule() override {}
    void ShutdownModule() override {}
};

// Registers the module by name during static initialisation; its creator makes a new FLeaningModule.
static FStaticallyLinkedModuleRegistrant<FLeaningModule>
    LeaningModuleRegistrant("D100AdaviduRidoDizurOzudoza");
