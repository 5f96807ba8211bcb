#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"
#include "Names/Name.h"

#include <functional>
#include <memory>

// Loads and unloads modules by name. Statically linked modules register a creator during static
// initialisation (FStaticallyLinkedModuleRegistrant); loading calls it once and owns the module
// object until unloading, or until the manager goes away at exit.
class FModuleManager
{
public:
    // A creator of a module object, bound to an object and one of its member functions.
    class FInitializeStaticallyLinkedModule
    {
    public:
        template <typename UserClass>
        static FInitializeStaticallyLinkedModule CreateRaw(UserClass* Object,
                                                           IModuleInterface* (UserClass::*Method)())
        {
            FInitializeStaticallyLinkedModule Delegate;
            Delegate.Callable = [Object, Method]()
            {
                return (Object->*Method)();
            };
            return Delegate;
        }

        bool IsBound() const { return static_cast<bool>(Callable); }
        IModuleInterface* Execute() const { return Callable ? Callable() : nullptr; }

    private:
        std::function<IModuleInterface*()> Callable;
    };

    static FModuleManager& Get();

    // Appends the pair to the list of statically linked modules that await loading. Safe during static
    // initialisation: the list is a function-local static, and no manager is needed yet.
    static void RegisterStaticallyLinkedModule(const TCHAR* ModuleName,
                                               const FInitializeStaticallyLinkedModule& Initializer);

    // The loaded module, loading it first: its creator is called, the manager owns the object, then
    // StartupModule runs. Null for a name no module registered, or a creator that gives nothing.
    IModuleInterface* LoadModule(FName ModuleName);
    // ShutdownModule, then the object is destroyed. False when it was not loaded.
    bool UnloadModule(FName ModuleName);
    bool IsModuleLoaded(FName ModuleName) const;
    IModuleInterface* GetModule(FName ModuleName) const;
    // A module of that name has registered.
    bool ModuleExists(FName ModuleName) const;
    // Names of the loaded modules, in load order.
    TArray<FName> GetLoadedModuleNames() const;

    // PreUnloadCallback on every loaded module, then each that supports automatic shut-down is
    // unloaded, the last loaded first. The manager unloads whatever is left when it goes away.
    void UnloadModulesAtShutdown();

    ~FModuleManager();

private:
    FModuleManager() = default;

    struct FLoadedModule
    {
        FName Name;
        std::unique_ptr<IModuleInterface> Module;
    };

    TArray<FLoadedModule> LoadedModules;
};

// A static object of a module: its constructor registers the module's name with a creator bound to
// this registrant's InitializeModule, which makes a new ModuleClass.
template <class ModuleClass> class FStaticallyLinkedModuleRegistrant
{
public:
    explicit FStaticallyLinkedModuleRegistrant(const TCHAR* InModuleName)
    {
        FModuleManager::RegisterStaticallyLinkedModule(
            InModuleName, FModuleManager::FInitializeStaticallyLinkedModule::CreateRaw(
                              this, &FStaticallyLinkedModuleRegistrant<ModuleClass>::InitializeModule));
    }

    IModuleInterface* InitializeModule() { return new ModuleClass(); }
};
