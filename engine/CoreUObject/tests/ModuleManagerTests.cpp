/*
 * Drives the module manager through loading, unloading and shut-down with two statically linked
 * test modules. Both modules count their life-cycle calls in static members, which can still be
 * read after the module object is gone. The manager is one shared instance, so the fixture clears
 * the first module's counts before each test and unloads both modules after it.
 */
#include "Modules/ModuleManager.h"
#include "ReflectionTestTypes.h"
#include "UObject/ObjectArray.h"

#include <gtest/gtest.h>

namespace
{
// A module that asks to be left out of the automatic shut-down.
class FManualShutdownModule : public IModuleInterface
{
public:
    ~FManualShutdownModule() override { ++NumDestroyed; }
    void PreUnloadCallback() override { ++NumPreUnload; }
    void ShutdownModule() override { ++NumShutdowns; }
    // Refusing here makes UnloadModulesAtShutdown pass the module over; an explicit UnloadModule
    // is a separate request.
    bool SupportsAutomaticShutdown() override { return false; }

    static inline int32 NumPreUnload = 0;
    static inline int32 NumShutdowns = 0;
    static inline int32 NumDestroyed = 0;
};

// Its constructor runs during static initialisation and makes the module known under this name, so
// LoadModule can find it without a library to open.
FStaticallyLinkedModuleRegistrant<FManualShutdownModule> ManualShutdownRegistrant("ManualShutdownTestModule");

class ModuleManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FCoreUObjectTestModule::NumCreated = FCoreUObjectTestModule::NumStartups = 0;
        FCoreUObjectTestModule::NumShutdowns = FCoreUObjectTestModule::NumDestroyed = 0;
    }
    // Tests may leave modules loaded or load none. Unloading a module that is not loaded just
    // returns false, so both calls can be made regardless.
    void TearDown() override
    {
        FModuleManager::Get().UnloadModule(TestModule);
        FModuleManager::Get().UnloadModule(ManualModule);
    }

    const FName TestModule{"CoreUObjectTestModule"};
    const FName ManualModule{"ManualShutdownTestModule"};
};

TEST_F(ModuleManagerTest, LoadsThroughTheRegistrantAndUnloadsThroughTheVirtualDestructor)
{
    FModuleManager& Manager = FModuleManager::Get();
    EXPECT_TRUE(Manager.ModuleExists(TestModule));
    EXPECT_FALSE(Manager.IsModuleLoaded(TestModule));
    // Taken before loading, so that the comparison after the unload covers the module's whole
    // life.
    const int32 NumObjects = FUObjectArray::Get().GetNumLiveObjects();

    IModuleInterface* Module = Manager.LoadModule(TestModule);
    ASSERT_NE(dynamic_cast<FCoreUObjectTestModule*>(Module), nullptr);
    EXPECT_EQ(FCoreUObjectTestModule::NumCreated, 1);
    EXPECT_EQ(FCoreUObjectTestModule::NumStartups, 1);
    // A second load returns the existing object and neither creates nor starts another, which is
    // why the count stays at 1.
    EXPECT_EQ(Manager.LoadModule(TestModule), Module) << "loaded once";
    EXPECT_EQ(FCoreUObjectTestModule::NumCreated, 1);
    EXPECT_TRUE(Manager.IsModuleLoaded(TestModule));
    EXPECT_EQ(Manager.GetModule(TestModule), Module);
    EXPECT_TRUE(Manager.GetLoadedModuleNames().Contains(TestModule));
    EXPECT_TRUE(Module->SupportsDynamicReloading());
    EXPECT_TRUE(Module->SupportsAutomaticShutdown());
    EXPECT_FALSE(Module->IsGameModule());

    EXPECT_TRUE(Manager.UnloadModule(TestModule));
    EXPECT_EQ(FCoreUObjectTestModule::NumShutdowns, 1);
    EXPECT_EQ(FCoreUObjectTestModule::NumDestroyed, 1);
    EXPECT_FALSE(Manager.IsModuleLoaded(TestModule));
    // The first unload removed the entry, so the repeat has nothing to do and reports false.
    EXPECT_FALSE(Manager.UnloadModule(TestModule));
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), NumObjects) << "modules build no reflected object";

    // Loading again makes a new module object.
    ASSERT_NE(Manager.LoadModule(TestModule), nullptr);
    // The counts run on from the first load, since SetUp clears them between tests and not within
    // one.
    EXPECT_EQ(FCoreUObjectTestModule::NumCreated, 2);
    EXPECT_EQ(FCoreUObjectTestModule::NumStartups, 2);
}

TEST_F(ModuleManagerTest, UnknownNamesLoadNothing)
{
    FModuleManager& Manager = FModuleManager::Get();
    EXPECT_FALSE(Manager.ModuleExists("NoSuchModule"));
    EXPECT_EQ(Manager.LoadModule("NoSuchModule"), nullptr);
    EXPECT_EQ(Manager.LoadModule(NAME_None), nullptr);
    EXPECT_EQ(Manager.GetModule("NoSuchModule"), nullptr);
}

TEST_F(ModuleManagerTest, ShutdownUnloadsTheModulesThatAllowIt)
{
    FModuleManager& Manager = FModuleManager::Get();
    ASSERT_NE(Manager.LoadModule(TestModule), nullptr);
    ASSERT_NE(Manager.LoadModule(ManualModule), nullptr);
    // SetUp does not clear this module's counts, so they are cleared here, after loading and just
    // before the call under test.
    FManualShutdownModule::NumPreUnload = FManualShutdownModule::NumShutdowns = 0;
    Manager.UnloadModulesAtShutdown();
    EXPECT_FALSE(Manager.IsModuleLoaded(TestModule));
    EXPECT_EQ(FCoreUObjectTestModule::NumShutdowns, 1);
    EXPECT_EQ(FCoreUObjectTestModule::NumDestroyed, 1);
    // Warned, but left loaded: the manager frees it when it goes away at exit.
    EXPECT_EQ(FManualShutdownModule::NumPreUnload, 1);
    EXPECT_EQ(FManualShutdownModule::NumShutdowns, 0);
    // Still loaded at this point; TearDown asks for its unload by name.
    EXPECT_TRUE(Manager.IsModuleLoaded(ManualModule));
}
} // namespace
