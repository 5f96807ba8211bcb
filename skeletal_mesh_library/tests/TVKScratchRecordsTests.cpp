/*
 * Pins down the library's reflection data: names, package, flags, functions, parameters and the
 * table of native entries are compared with values written out here. One table of expected
 * functions feeds the function, parameter and native-table tests, so its order matters as much as
 * its contents. The tests look the class up afresh by reflected name and share no other state. A
 * change to a function's name, signature or specifiers in the library needs the matching change in
 * that table.
 */
#include "UObject/Class.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Function.h"
#include "UObject/ObjectProperty.h"
#include "UObject/Package.h"
#include "UObject/Property.h"
#include "UObject/ReflectionLookup.h"
#include "UObject/ReflectionVerifier.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Everything here is reached through reflected names, the way content reaches it; no module header
// is included.

namespace
{
const FName PackageName("/Script/TVK_Scratch");
const FName EnginePackage("/Script/Engine");
const FName CorePackage("/Script/CoreUObject");

// These sets are compared for equality, not tested bit by bit, so one extra flag on a parameter
// fails the test just as a missing one does.
constexpr EPropertyFlags ParmSet = CPF_Parm | CPF_NativeAccessSpecifierPublic;
// A return value counts as a parameter too: it carries CPF_Parm beside the out and return flags.
constexpr EPropertyFlags ReturnSet =
    CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic;
// Private and BlueprintCallable stand together: C++ access is closed while graphs can still call
// the functions by name.
constexpr EFunctionFlags CallableSet =
    FUNC_Static | FUNC_Final | FUNC_Native | FUNC_Private | FUNC_BlueprintCallable;
// Expected on the functions and on their parameters alike, again as an exact match.
constexpr EObjectFlags NativeObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;

UClass* LibraryClass()
{
    return FindReflectedClass(PackageName, FName("TVKScratchBPFuncLib"));
}

// A parameter as the records give it: its kind, and the class or structure it holds by reflected name.
struct FExpectedParam
{
    const char* Name;
    // Together with TypeName this selects one of three kinds: true means an object property, false
    // with a type name means a struct property, and false with a null type name means a name
    // property.
    bool bObject;
    const char* TypePackage;
    const char* TypeName;
    EPropertyFlags Flags;
};

struct FExpectedFunction
{
    const char* Name;
    EFunctionFlags Flags;
    // Holds the return value as its last entry, so its size is the full property count of the
    // function.
    std::vector<FExpectedParam> Params;
};

// Object types used by the library all come from the engine package. Flags replaces the default
// set, so callers adding a flag must include ParmSet or ReturnSet themselves.
FExpectedParam Object(const char* Name, const char* ClassName, EPropertyFlags Flags = ParmSet)
{
    return {Name, true, "/Script/Engine", ClassName, Flags};
}
// Leaves both type fields null, which is how the parameter test recognises a name.
FExpectedParam Name(const char* Name)
{
    return {Name, false, nullptr, nullptr, ParmSet};
}
// Struct types come from the core package, not the engine one, so a struct from elsewhere would
// need its package passed in.
FExpectedParam Struct(const char* Name, const char* StructName, EPropertyFlags Flags = ParmSet)
{
    return {Name, false, "/Script/CoreUObject", StructName, Flags};
}

// Entries are in alphabetical order, because both the function list and the native table are
// compared with this one by index. FUNC_HasDefaults appears on the functions that take or return a
// struct and is absent from AddSkeletalMeshComponent, which has none.
const std::vector<FExpectedFunction>& ExpectedFunctions()
{
    static const std::vector<FExpectedFunction> Functions = {
        {"AddSkeletalMeshComponent",
         CallableSet,
         {Object("Actor", "Actor"), Name("InBaseName"), Object("InSkelMesh", "SkeletalMesh"),
          Object("ParentComponentAttachTo", "SceneComponent", ParmSet | CPF_InstancedReference),
          Name("SocketNameAttachTo"),
          Object("MasterPoseComponent", "SkeletalMeshComponent", ParmSet | CPF_InstancedReference),
          Name("ComponentTagToAdd"),
          Object("ReturnValue", "SkeletalMeshComponent",
                 ReturnSet | CPF_InstancedReference | CPF_ExportObject)}},
        {"GetComponentSpaceTransformRefPose",
         CallableSet | FUNC_HasDefaults,
         {Object("MeshComponent", "SkeletalMeshComponent", ParmSet | CPF_InstancedReference),
          Name("BoneName"), Struct("ReturnValue", "Transform", ReturnSet)}},
        {"InverseTransformPosition",
         CallableSet | FUNC_HasDefaults,
         {Struct("Transform", "Transform"), Struct("V", "Vector"),
          Struct("ReturnValue", "Vector", ReturnSet)}},
        {"InverseTransformRotation",
         CallableSet | FUNC_HasDefaults,
         {Struct("Transform", "Transform"), Struct("Q", "Quat"), Struct("ReturnValue", "Quat", ReturnSet)}},
        {"TransformPosition",
         CallableSet | FUNC_HasDefaults,
         {Struct("Transform", "Transform"), Struct("V", "Vector"),
          Struct("ReturnValue", "Vector", ReturnSet)}},
        {"TransformRotation",
         CallableSet | FUNC_HasDefaults,
         {Struct("Transform", "Transform"), Struct("Q", "Quat"), Struct("ReturnValue", "Quat", ReturnSet)}},
    };
    return Functions;
}

TEST(TVKScratchRecords, ClassIsFoundOnlyUnderItsReflectedName)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Class->GetFName(), FName("TVKScratchBPFuncLib"));
    // The lookup by name alone must agree with the lookup by package and name; a second class of
    // the same name elsewhere could make them differ.
    EXPECT_EQ(FindReflectedClass(FName("TVKScratchBPFuncLib")), Class);
    // The C++ prefix is not part of the reflected name, so the spelling with the leading U must
    // find nothing.
    EXPECT_EQ(FindReflectedClass(PackageName, FName("UTVKScratchBPFuncLib")), nullptr);
    EXPECT_EQ(FindReflectedClass(FName("UTVKScratchBPFuncLib")), nullptr);

    // The registration record keeps the native name; the engine notes the reflected one.
    bool bRegistered = false;
    // Walks the registrations of the whole program and looks only at this package. The flag does
    // two jobs: a second match fails inside the loop, and no match at all fails after it.
    for (const FRegisteredType& Type : GetRegisteredTypes())
    {
        if (FName(Type.PackageName) == PackageName)
        {
            EXPECT_EQ(Type.Kind, FRegisteredType::EKind::Class);
            EXPECT_EQ(std::string(Type.RecordName), "UTVKScratchBPFuncLib");
            EXPECT_EQ(Type.ReflectedName, FName("TVKScratchBPFuncLib"));
            EXPECT_FALSE(bRegistered) << "one type only";
            bRegistered = true;
        }
    }
    EXPECT_TRUE(bRegistered);
}

TEST(TVKScratchRecords, PackageIsCompiledInAndNothingElse)
{
    ASSERT_NE(LibraryClass(), nullptr);
    UPackage* Package = FindPackage("/Script/TVK_Scratch");
    ASSERT_NE(Package, nullptr);
    // The class sits directly in the package, with no object between them.
    EXPECT_EQ(LibraryClass()->GetOuter(), Package);
    // An equality check, so a package that gained any further flag would fail.
    EXPECT_EQ(Package->GetPackageFlags(), PKG_CompiledIn);
}

TEST(TVKScratchRecords, ClassShape)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);

    UClass* Library = FindReflectedClass(EnginePackage, FName("BlueprintFunctionLibrary"));
    ASSERT_NE(Library, nullptr);
    EXPECT_EQ(Class->GetSuperClass(), Library);
    EXPECT_TRUE(Library->HasAnyClassFlags(CLASS_Abstract));
    // ClassWithin naming the root Object class means instances may be placed inside any kind of
    // object.
    EXPECT_EQ(Class->ClassWithin, FindReflectedClass(CorePackage, FName("Object")));
    EXPECT_EQ(Class->ClassConfigName, FName("Engine"));
    // Compiled in from its creation; native, exported and with matched serialisers from completion.
    EXPECT_EQ(Class->ClassFlags,
              CLASS_Intrinsic | CLASS_Native | CLASS_RequiredAPI | CLASS_MatchedSerializers);
    // The parent is abstract but this class is not: the flag does not pass down, and the default
    // object test relies on that by creating an instance.
    EXPECT_FALSE(Class->IsAbstract());
    EXPECT_EQ(Class->ClassCastFlags, CASTCLASS_None);
    EXPECT_EQ(Class->NumProperties(), 0);
    // Equal sizes show that the class adds no storage of its own, which agrees with the property
    // count of zero.
    EXPECT_EQ(Class->GetPropertiesSize(), Library->GetPropertiesSize());
    EXPECT_TRUE(VerifyReflectedType(Class).IsEmpty());
}

TEST(TVKScratchRecords, DefaultObjectExistsAlthoughTheSuperClassIsAbstract)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);
    UObject* Default = Class->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    EXPECT_EQ(Default->GetClass(), Class);
    EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));

    UClass* Library = Class->GetSuperClass();
    // The abstract parent refuses instantiation and gives null, while the same call on the derived
    // class succeeds.
    EXPECT_EQ(NewObject<UObject>(nullptr, Library), nullptr);
    UObject* Instance = NewObject<UObject>(nullptr, Class);
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->GetClass(), Class);
    // The instance was made only for this check; marking it lets a later collection reclaim it.
    Instance->MarkAsGarbage();
}

TEST(TVKScratchRecords, FunctionsInLinkOrderWithExactFlags)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);
    const TArray<UFunction*> Functions = Class->GetFunctions();
    const auto& Expected = ExpectedFunctions();
    // Fatal on purpose: the loop indexes both lists with the same counter, so differing lengths
    // would read past the end of one.
    ASSERT_EQ(size_t(Functions.Num()), Expected.size());

    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        const FExpectedFunction& Want = Expected[Index];
        SCOPED_TRACE(Want.Name);
        UFunction* Function = Functions[int32(Index)];
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Function->GetFName(), FName(Want.Name));
        // Lookup by name has to lead to the very object found at this index, so a duplicate under
        // the same name would be noticed.
        EXPECT_EQ(Class->FindFunctionByName(FName(Want.Name)), Function);
        EXPECT_EQ(Function->FunctionFlags, Want.Flags);
        EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_BlueprintPure | FUNC_Const));
        EXPECT_EQ(Function->GetOuter(), Class);
        EXPECT_EQ(Function->GetSuperFunction(), nullptr);
        // Both ids are zero because none of these functions is a network call.
        EXPECT_EQ(Function->RPCId, 0);
        EXPECT_EQ(Function->RPCResponseId, 0);
        EXPECT_EQ(Function->GetFlags(), NativeObjectFlags);
        // Bound to the native entry the class stores under the same name.
        ASSERT_NE(Function->GetNativeFunc(), nullptr);
        // Compares the bound pointer with the class's own entry for that name, so two functions
        // whose entries were swapped would fail although neither pointer is null.
        EXPECT_EQ(Function->GetNativeFunc(), Class->FindNativeFunction(FName(Want.Name)));
        EXPECT_TRUE(VerifyReflectedType(Function).IsEmpty());
    }
}

TEST(TVKScratchRecords, ParameterRecords)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);
    int32 NumInstanced = 0;
    int32 NumExported = 0;
    for (const FExpectedFunction& Want : ExpectedFunctions())
    {
        UFunction* Function = Class->FindFunctionByName(FName(Want.Name));
        ASSERT_NE(Function, nullptr) << Want.Name;
        // Both counts include the return value. Their being equal also shows that the function
        // holds no properties besides its parameters.
        ASSERT_EQ(size_t(Function->NumProperties()), Want.Params.size()) << Want.Name;
        EXPECT_EQ(size_t(Function->NumParms), Want.Params.size()) << Want.Name;

        for (size_t Index = 0; Index < Want.Params.size(); ++Index)
        {
            const FExpectedParam& Param = Want.Params[Index];
            SCOPED_TRACE(std::string(Want.Name) + "." + Param.Name);
            const FProperty* Property = Function->GetPropertyAt(int32(Index));
            ASSERT_NE(Property, nullptr);
            // Names are case-sensitive: "V" and "Q" are single capitals.
            EXPECT_EQ(Property->GetName(), FString(Param.Name));
            EXPECT_EQ(Property->PropertyFlags, Param.Flags);
            EXPECT_EQ(Property->ArrayDim, 1);
            EXPECT_EQ(Property->GetFlags(), NativeObjectFlags);
            // The totals run over all functions and are checked once after the loops.
            NumInstanced += Property->HasAnyPropertyFlags(CPF_InstancedReference) ? 1 : 0;
            NumExported += Property->HasAnyPropertyFlags(CPF_ExportObject) ? 1 : 0;

            // The cast is asserted before the type is read, since a property of another kind gives
            // null.
            if (Param.bObject)
            {
                const FObjectProperty* Typed = CastField<FObjectProperty>(Property);
                ASSERT_NE(Typed, nullptr);
                EXPECT_EQ(Typed->PropertyClass,
                          FindReflectedClass(FName(Param.TypePackage), FName(Param.TypeName)));
            }
            else if (Param.TypeName)
            {
                const FStructProperty* Typed = CastField<FStructProperty>(Property);
                ASSERT_NE(Typed, nullptr);
                EXPECT_EQ(Typed->Struct,
                          FindReflectedStruct(FName(Param.TypePackage), FName(Param.TypeName)));
            }
            else
            {
                EXPECT_TRUE(Property->IsA(EFieldCastFlags::NameProperty));
            }
        }
        // The return value is the last property. With three entries, as in TransformPosition, that
        // is index 2.
        EXPECT_EQ(Function->GetReturnProperty(), Function->GetPropertyAt(Function->NumProperties() - 1));
    }
    // The four are ParentComponentAttachTo, MasterPoseComponent, MeshComponent and the component
    // AddSkeletalMeshComponent returns. That returned component is also the single exported one.
    EXPECT_EQ(NumInstanced, 4);
    EXPECT_EQ(NumExported, 1);
}

TEST(TVKScratchRecords, NativesTableIsAlphabetical)
{
    UClass* Class = LibraryClass();
    ASSERT_NE(Class, nullptr);
    const auto& Table = Class->GetNativeFunctionLookupTable();
    const auto& Expected = ExpectedFunctions();
    // The table is indexed by the expected list's positions below, so a length mismatch has to
    // stop the test here.
    ASSERT_EQ(size_t(Table.Num()), Expected.size());
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        EXPECT_EQ(Table[int32(Index)].Name, FName(Expected[Index].Name));
        EXPECT_NE(Table[int32(Index)].Pointer, nullptr);
    }
}

TEST(TVKScratchRecords, RegistryIsConsistent)
{
    // Pending registrations are completed first, so the check that follows sees finished types.
    ProcessNewlyLoadedObjects();
    const TArray<FString> Problems = VerifyCompiledInTypes();
    for (const FString& Problem : Problems)
    {
        // Adds a failure per problem without stopping, so one run reports the whole list.
        ADD_FAILURE() << *Problem;
    }
}
} // namespace
