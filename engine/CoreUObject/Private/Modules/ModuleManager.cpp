/*
 * Keeps a list of modules linked into the program and starts or stops them by name. Registration
 * only records a name and a factory; LoadModule later looks the name up, runs the factory, stores
 * the module and starts it. Unloading takes the module out of the list before shutting it down. At
 * exit the destructor unloads what is left, from the last loaded to the first.
 */
#include "Modules/ModuleManager.h"

#include <vector>

namespace
{
struct FPendingModule
{
    // Only the pointer is kept, so the text must live as long as the list; a string literal does.
    const TCHAR* Name;
    FModuleManager::FInitializeStaticallyLinkedModule Initializer;
};

// Filled during static initialisation, before any manager exists.
std::vector<FPendingModule>& GetStaticallyLinkedModules()
{
    // Being local to the function, the list is built on first use, whichever source file registers
    // first.
    static std::vector<FPendingModule> Modules;
    return Modules;
}

const FPendingModule* FindStaticallyLinkedModule(FName ModuleName)
{
    // The names become engine names only now, when first needed.
    for (const FPendingModule& Pending : GetStaticallyLinkedModules())
    {
        // The scan stops at the first match, so of two registrations under one name the earlier
        // wins.
        if (FName(Pending.Name) == ModuleName)
        {
            return &Pending;
        }
    }
    return nullptr;
}
} // namespace

FModuleManager& FModuleManager::Get()
{
    static FModuleManager Manager;
    return Manager;
}

void FModuleManager::RegisterStaticallyLinkedModule(const TCHAR* ModuleName,
                                                    const FInitializeStaticallyLinkedModule& Initializer)
{
    if (ModuleName)
    {
        GetStaticallyLinkedModules().push_back(FPendingModule{ModuleName, Initializer});
    }
}

IModuleInterface* FModuleManager::LoadModule(FName ModuleName)
{
    if (IModuleInterface* Loaded = GetModule(ModuleName))
    {
        return Loaded;
    }
    const FPendingModule* Pending = FindStaticallyLinkedModule(ModuleName);
    if (!Pending)
    {
        return nullptr;
    }
    std::unique_ptr<IModuleInterface> Module(Pending->Initializer.Execute());
    if (!Module)
    {
        return nullptr;
    }
    IModuleInterface* Started = Module.get();
    // Listed before it starts, so that a start-up that asks for its own module finds it instead of
    // creating a second one. Started stays valid if the array grows, because the array holds only
    // the owning pointer.
    LoadedModules.Add(FLoadedModule{ModuleName, std::move(Module)});
    Started->StartupModule();
    return Started;
}

bool FModuleManager::UnloadModule(FName ModuleName)
{
    for (int32 Index = 0; Index < LoadedModules.Num(); ++Index)
    {
        if (LoadedModules[Index].Name == ModuleName)
        {
            // Out of the list first, so that a shut-down that asks about modules sees it gone.
            std::unique_ptr<IModuleInterface> Module = std::move(LoadedModules[Index].Module);
            LoadedModules.RemoveAt(Index);
            // The module object is destroyed on return, after its shut-down has run.
            Module->ShutdownModule();
            return true;
        }
    }
    return false;
}

bool FModuleManager::IsModuleLoaded(FName ModuleName) const
{
    return GetModule(ModuleName) != nullptr;
}

IModuleInterface* FModuleManager::GetModule(FName ModuleName) const
{
    for (const FLoadedModule& Loaded : LoadedModules)
    {
        if (Loaded.Name == ModuleName)
        {
            return Loaded.Module.get();
        }
    }
    return nullptr;
}

bool FModuleManager::ModuleExists(FName ModuleName) const
{
    return FindStaticallyLinkedModule(ModuleName) != nullptr;
}

TArray<FName> FModuleManager::GetLoadedModuleNames() const
{
    TArray<FName> Names;
    for (const FLoadedModule& Loaded : LoadedModules)
    {
        Names.Add(Loaded.Name);
    }
    return Names;
}

void FModuleManager::UnloadModulesAtShutdown()
{
    // Every module gets its callback while all of them are still loaded; only then does the first
    // one shut down.
    for (const FLoadedModule& Loaded : LoadedModules)
    {
        Loaded.Module->PreUnloadCallback();
    }
    for (int32 Index = LoadedModules.Num() - 1; Index >= 0; --Index)
    {
        // The index is tested again because a shut-down may itself unload other modules and
        // shorten the list.
        if (Index < LoadedModules.Num() && LoadedModules[Index].Module->SupportsAutomaticShutdown())
        {
            UnloadModule(LoadedModules[Index].Name);
        }
    }
}

FModuleManager::~FModuleManager()
{
    UnloadModulesAtShutdown();
    // Takes down the modules that declined automatic shutdown. The last entry is read afresh each
    // time, since a shut-down can change the list.
    while (!LoadedModules.IsEmpty())
    {
        UnloadModule(LoadedModules.Last().Name);
    }
}
