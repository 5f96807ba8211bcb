#pragma once

class UClass;

namespace GameHost
{
// The engine for the length of a run: compiled-in types processed (once per process), the game's
// modules loaded through the module manager, the global engine object created. Its end unloads
// the modules and frees the engine object.
class FEngineSession
{
public:
    FEngineSession();
    ~FEngineSession();
    FEngineSession(const FEngineSession&) = delete;
    FEngineSession& operator=(const FEngineSession&) = delete;
};

// The game's reflected classes the host drives, found by their reflected names.
UClass* FindLeaningComponentClass();
UClass* FindFunctionLibraryClass();
} // namespace GameHost
