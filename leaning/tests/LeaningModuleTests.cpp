// The module "D100AdaviduRidoDizurOzudoza" as the module manager loads and unloads it.

#include "Modules/ModuleManager.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Package.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Loads and unloads the module twice through the module manager and checks that the rest of the
// object system stays as it was. Counts of registered types and of the objects under the package
// and the class are taken before the first round and compared after the last, so anything a round
// leaves behind shows as a difference.
const FName ModuleName("D100AdaviduRidoDizurOzudoza");

TEST(LeaningModule, LoadsAndUnloadsWithNoEffectBeyondItsModuleObject)
{
    // Comes first because the package and class below are looked up while the module is still not
    // loaded.
    ProcessNewlyLoadedObjects();
    FModuleManager& Manager = FModuleManager::Get();
    ASSERT_TRUE(Manager.ModuleExists(ModuleName));
    ASSERT_FALSE(Manager.IsModuleLoaded(ModuleName));
    UPackage* Package = FindPackage("/Script/D100AdaviduRidoDizurOzudoza");
    ASSERT_NE(Package, nullptr);
    UClass* Class =
        FindReflectedClass(FName("/Script/D100AdaviduRidoDizurOzudoza"), FName("LeaningComponentBase"));
    ASSERT_NE(Class, nullptr);
    const int32 NumTypes = GetRegisteredTypes().Num();
    const int32 NumPackageObjects = GetObjectsWithOuter(Package).Num();
    const int32 NumClassObjects = GetObjectsWithOuter(Class).Num();

    // The second round shows that an unloaded module can be loaded again, which one round would
    // miss.
    for (int Round = 0; Round < 2; ++Round)
    {
        SCOPED_TRACE(Round);
        IModuleInterface* Module = Manager.LoadModule(ModuleName);
        ASSERT_NE(Module, nullptr);
        EXPECT_TRUE(Manager.IsModuleLoaded(ModuleName));
        EXPECT_EQ(Manager.GetModule(ModuleName), Module);
        EXPECT_EQ(Manager.LoadModule(ModuleName), Module);
        // The interface's answers, which the module does not change.
        EXPECT_TRUE(Module->SupportsDynamicReloading());
        EXPECT_TRUE(Module->SupportsAutomaticShutdown());
        EXPECT_FALSE(Module->IsGameModule());

        EXPECT_TRUE(Manager.UnloadModule(ModuleName));
        EXPECT_FALSE(Manager.IsModuleLoaded(ModuleName));
        // Nothing is loaded by now, so a repeated unload has to answer false.
        EXPECT_FALSE(Manager.UnloadModule(ModuleName));
    }
    EXPECT_EQ(GetRegisteredTypes().Num(), NumTypes);
    EXPECT_EQ(GetObjectsWithOuter(Package).Num(), NumPackageObjects);
    EXPECT_EQ(GetObjectsWithOuter(Class).Num(), NumClassObjects);
    EXPECT_EQ(FindReflectedClass(FName("/Script/D100AdaviduRidoDizurOzudoza"), FName("LeaningComponentBase")),
              Class);
}
} // namespace
