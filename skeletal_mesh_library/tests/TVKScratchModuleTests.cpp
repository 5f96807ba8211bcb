#include "Modules/ModuleManager.h"
#include "UObject/ObjectArray.h"
#include "UObject/ReflectionLookup.h"

#include <gtest/gtest.h>

namespace
{
const FName ModuleName("TVK_Scratch");

TEST(TVKScratchModule, LoadsAndUnloadsThroughTheModuleManager)
{
    FModuleManager& Manager = FModuleManager::Get();
    ASSERT_TRUE(Manager.ModuleExists(ModuleName));
    UClass* Class = FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib"));
    ASSERT_NE(Class, nullptr);
    const int32 LiveBefore = FUObjectArray::Get().GetNumLiveObjects();

    IModuleInterface* Module = Manager.LoadModule(ModuleName);
    ASSERT_NE(Module, nullptr);
    EXPECT_TRUE(Manager.IsModuleLoaded(ModuleName));
    EXPECT_EQ(Manager.GetModule(ModuleName), Module);
    // Loading again hands back the same object.
    EXPECT_EQ(Manager.LoadModule(ModuleName), Module);
    // What it inherits from the interface.
    EXPECT_TRUE(Module->SupportsDynamicReloading());
    EXPECT_TRUE(Module->SupportsAutomaticShutdown());
    EXPECT_FALSE(Module->IsGameModule());

    EXPECT_TRUE(Manager.UnloadModule(ModuleName));
    EXPECT_FALSE(Manager.IsModuleLoaded(ModuleName));
    EXPECT_FALSE(Manager.UnloadModule(ModuleName));

    // The module object is all that came and went: reflection is untouched.
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), LiveBefore);
    EXPECT_EQ(FindReflectedClass(FName("/Script/TVK_Scratch"), FName("TVKScratchBPFuncLib")), Class);

    // And it can be loaded again afterwards.
    ASSERT_NE(Manager.LoadModule(ModuleName), nullptr);
    EXPECT_TRUE(Manager.UnloadModule(ModuleName));
}
} // namespace
