/*
 * Checks that reflected types agree with themselves and with their native counterparts, and
 * returns the disagreements as text. FChecker gathers the problems and carries on after each
 * failure, so one run can report many. Check picks the tests by the object's runtime type, and
 * classes, functions and structures share the member checks, which descend into container
 * properties. VerifyCompiledInTypes builds every registered package and type, compares each with
 * its registration, and finally adds the builder's own reports for the registered packages.
 */
#include "UObject/ReflectionVerifier.h"

#include "UObject/ArrayProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/MapProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/Package.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

namespace
{
class FChecker
{
public:
    TArray<FString> Problems;

    // Both the condition and the text are evaluated before the call, so callers guard null
    // pointers inside the condition or with an if around it.
    void Expect(bool bCondition, const FString& Where, const char* What)
    {
        if (!bCondition)
        {
            Problems.Add(Where + FString(": ") + FString(What));
        }
    }

    static FString Describe(const UObject* Owner, const FProperty* Property)
    {
        return Owner->GetPathName() + FString(".") + Property->GetName();
    }

    // A property's own shape, and its inner properties'.
    void CheckValueType(const UObject* Owner, const FProperty* Property)
    {
        const FString Where = Describe(Owner, Property);
        Expect(!Property->GetFName().IsNone(), Where, "property without a name");
        Expect(Property->ArrayDim >= 1 && Property->ElementSize > 0, Where, "property of no size");
        if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
        {
            Expect(Object->PropertyClass != nullptr, Where, "object property without a class");
        }
        if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
        {
            // ElementSize is the size of a single structure, so it is compared without regard to
            // ArrayDim.
            Expect(Struct->Struct && Struct->ElementSize == Struct->Struct->GetPropertiesSize(), Where,
                   "structure property whose size is not its structure's");
        }
        if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
        {
            const bool bComplete = Array->Ops && Array->Inner;
            Expect(bComplete, Where, "array property without operations or element");
            if (bComplete)
            {
                // The operations are written for a C++ element type and the inner property comes
                // from a record; differing sizes show that the two do not describe the same
                // element.
                Expect(Array->Ops->ElementSize == Array->Inner->GetSize(), Where,
                       "array operations for another element size");
                // The recursion reaches containers inside containers. It runs only for a complete
                // array, as it needs the inner property.
                CheckValueType(Owner, Array->Inner);
            }
        }
        if (const FMapProperty* Map = CastField<FMapProperty>(Property))
        {
            const bool bComplete = Map->Ops && Map->KeyProp && Map->ValueProp;
            Expect(bComplete, Where, "map property without operations, key or value");
            if (bComplete)
            {
                // Key and value are measured separately, so a swapped pair of different sizes is
                // caught.
                Expect(Map->Ops->KeySize == Map->KeyProp->GetSize() &&
                           Map->Ops->ValueSize == Map->ValueProp->GetSize(),
                       Where, "map operations for another key or value size");
                CheckValueType(Owner, Map->KeyProp);
                CheckValueType(Owner, Map->ValueProp);
            }
        }
    }

    // Every property inside the struct's size, at its alignment, owned by it, under a name of its own.
    void CheckMembers(const UStruct* Struct)
    {
        const TArray<FProperty*>& Properties = Struct->GetProperties();
        for (int32 Index = 0; Index < Properties.Num(); ++Index)
        {
            const FProperty* Property = Properties[Index];
            const FString Where = Describe(Struct, Property);
            const int32 Offset = Property->GetOffset_ForInternal();
            CheckValueType(Struct, Property);
            Expect(Property->GetOwnerStruct() == Struct, Where, "property owned by another struct");
            // An offset of 12 with an alignment of 8 leaves a remainder of 4 and is reported; 16
            // passes.
            Expect(Offset >= 0 && Offset % Property->GetMinAlignment() == 0, Where,
                   "property off its alignment");
            // The end may coincide with the end of the struct: offset 8 and size 4 fit a struct of
            // 12 bytes, but not one of 11.
            Expect(Offset >= 0 && Offset + Property->GetSize() <= Struct->GetPropertiesSize(), Where,
                   "property outside its struct's size");
            Expect(Property->GetMinAlignment() <= Struct->GetMinAlignment(), Where,
                   "property more aligned than its struct");
            // The linked chain and the indexed list must give the same order, so each property's
            // successor is compared with the entry at the next index.
            Expect(Property->GetNextProperty() == Struct->GetPropertyAt(Index + 1), Where,
                   "property chain out of order");
            // Comparing only with earlier entries tests each pair once and reports the clash at
            // the later property.
            for (int32 Earlier = 0; Earlier < Index; ++Earlier)
            {
                Expect(Properties[Earlier]->GetFName() != Property->GetFName(), Where,
                       "two properties of one name");
            }
        }
    }

    // Treats the parameters as members of the function, then checks the layout of the parameter
    // block, the return value and the native binding.
    void CheckFunction(const UFunction* Function)
    {
        const FString Where = Function->GetPathName();
        CheckMembers(Function);
        int32 End = 0;
        int32 NumParms = 0;
        const FProperty* Return = Function->GetReturnProperty();
        for (const FProperty* Parameter : Function->GetProperties())
        {
            // Parameters must come in rising order, but gaps for alignment are allowed. A
            // parameter at 0 of size 1 sets End to 1, so the next may start at 4; if its size is
            // 4, End becomes 8.
            Expect(Parameter->GetOffset_ForInternal() >= End, Describe(Function, Parameter),
                   "parameters overlap");
            End = Parameter->GetOffset_ForInternal() + Parameter->GetSize();
            // Only properties flagged as parameters are counted, while the overlap test covers all
            // of them.
            NumParms += Parameter->HasAnyPropertyFlags(CPF_Parm) ? 1 : 0;
        }
        Expect(Function->ParmsSize == Function->GetPropertiesSize() && End <= Function->ParmsSize, Where,
               "parameter block size");
        Expect(NumParms == Function->NumParms, Where, "parameter count");
        // A function without a return value must hold INDEX_NONE as its offset. Otherwise the
        // return property has to be the last one, and the stored offset must be its own.
        Expect(Return ? Return == Function->GetProperties().Last() &&
                            Function->ReturnValueOffset == Return->GetOffset_ForInternal()
                      : Function->ReturnValueOffset == INDEX_NONE,
               Where, "return value not the last parameter or not at its offset");
        const UClass* Class = Function->GetOuterUClass();
        Expect(Class != nullptr, Where, "function outside a class");
        if (Class && Function->HasAnyFunctionFlags(FUNC_Native))
        {
            // The pointer must be present as well as equal, since two null pointers would
            // otherwise count as a match.
            Expect(Function->GetNativeFunc() &&
                       Function->GetNativeFunc() == Class->FindNativeFunction(Function->GetFName()),
                   Where, "native function not bound to its class's entry of its name");
        }
    }

    void CheckClass(const UClass* Class)
    {
        const FString Where = Class->GetPathName();
        CheckMembers(Class);
        Expect(Class->ClassConstructor != nullptr, Where, "class without a default constructor");
        const UClass* Super = Class->GetSuperClass();
        // An object of a class contains its super class's part, so it can't be smaller.
        Expect(!Super || Super->GetPropertiesSize() <= Class->GetPropertiesSize(), Where,
               "class smaller than its super class");
        const TArray<UFunction*> Functions = Class->GetFunctions();
        int32 NumChildren = 0;
        // Walks the chain beside the list of functions. The bound stops a chain that loops: with 3
        // functions at most 4 children are visited, and the fourth is already reported because
        // index 3 is not valid.
        for (const UField* Child = Class->Children; Child && NumChildren <= Functions.Num();
             Child = Child->Next)
        {
            Expect(Functions.IsValidIndex(NumChildren) && Functions[NumChildren] == Child, Where,
                   "functions by name and in link order differ");
            ++NumChildren;
        }
        // Catches a chain that ends early, which the loop above can't notice.
        Expect(NumChildren == Functions.Num(), Where, "functions by name and in link order differ");
        for (const UFunction* Function : Functions)
        {
            Expect(Function->GetOuter() == Class, Function->GetPathName(), "function of another class");
            // Super classes are left out of the search, so an inherited function of the same name
            // can't hide a missing entry.
            Expect(Class->FindFunctionByName(Function->GetFName(), EIncludeSuperFlag::ExcludeSuper) ==
                       Function,
                   Function->GetPathName(), "function not found under its name");
            CheckFunction(Function);
        }
        // The reverse of the test in CheckFunction: there each native function needs an entry,
        // here each entry needs a function in this very class.
        for (const UClass::FNativeFunctionLookup& Native : Class->GetNativeFunctionLookupTable())
        {
            Expect(Native.Pointer && Class->FindFunctionByName(Native.Name, EIncludeSuperFlag::ExcludeSuper),
                   Where, "native entry without a function of its name");
        }
    }

    void CheckStruct(const UScriptStruct* Struct)
    {
        const FString Where = Struct->GetPathName();
        CheckMembers(Struct);
        const UScriptStruct::ICppStructOps* Ops = Struct->GetCppStructOps();
        // Native operations are required only of structures flagged native, but whenever they are
        // present their size and alignment must match.
        Expect(!Struct->HasAnyStructFlags(STRUCT_Native) || Ops, Where,
               "native structure without native operations");
        Expect(!Ops || (Ops->GetSize() == Struct->GetPropertiesSize() &&
                        Ops->GetAlignment() == Struct->GetMinAlignment()),
               Where, "native operations of another size or alignment");
        Expect(Struct->GetPropertiesSize() > 0, Where, "structure of no size");
    }

    void CheckEnum(const UEnum* Enum)
    {
        const FString Where = Enum->GetPathName();
        for (int32 Index = 0; Index < Enum->NumEnums(); ++Index)
        {
            const FName Name = Enum->GetNameByIndex(Index);
            Expect(!Name.IsNone(), Where, "enumerator without a name");
            // A lookup by name gives a single index, so of two enumerators sharing a name at least
            // one gets an index that is not its own.
            Expect(Enum->GetIndexByName(Name) == Index, Where, "two enumerators of one name");
        }
    }

    // Null and objects of other types are reported as problems, so an empty result means that a
    // reflected type was given and its checks passed.
    void Check(const UObject* Type)
    {
        if (!Type)
        {
            Problems.Add(FString("no type"));
        }
        else if (const UFunction* Function = Cast<UFunction>(Type))
        {
            CheckFunction(Function);
        }
        else if (const UClass* Class = Cast<UClass>(Type))
        {
            CheckClass(Class);
        }
        else if (const UScriptStruct* Struct = Cast<UScriptStruct>(Type))
        {
            CheckStruct(Struct);
        }
        else if (const UEnum* Enum = Cast<UEnum>(Type))
        {
            CheckEnum(Enum);
        }
        else
        {
            Problems.Add(Type->GetPathName() + FString(": not a reflected type"));
        }
    }
};

// Gives the class that a built object of this kind must belong to, or null for a value outside the
// enumeration.
UClass* ClassOfKind(FRegisteredType::EKind Kind)
{
    switch (Kind)
    {
    case FRegisteredType::EKind::Class:
        return UClass::StaticClass();
    case FRegisteredType::EKind::Struct:
        return UScriptStruct::StaticClass();
    case FRegisteredType::EKind::Enum:
        return UEnum::StaticClass();
    }
    return nullptr;
}
} // namespace

// Checks one type by itself, without comparing it with a registration. For a class this includes
// its functions.
TArray<FString> VerifyReflectedType(const UObject* Type)
{
    FChecker Checker;
    Checker.Check(Type);
    return Checker.Problems;
}

TArray<FString> VerifyCompiledInTypes()
{
    FChecker Checker;
    const TArray<FRegisteredPackage> Packages = GetRegisteredPackages();
    const TArray<FRegisteredType> Types = GetRegisteredTypes();
    for (const FRegisteredPackage& Registered : Packages)
    {
        const UPackage* Package = Registered.Construct ? Registered.Construct() : nullptr;
        // Constructs the package a second time to confirm that the same object comes back. The
        // test for null comes first, so a registration without a Construct function is reported
        // and not called.
        Checker.Expect(Package && Package->GetFName() == FName(Registered.PackageName) &&
                           Package->HasAnyPackageFlags(PKG_CompiledIn) && Registered.Construct() == Package,
                       FString(Registered.PackageName),
                       "package record not built once, under its name, compiled in");
    }
    for (int32 Index = 0; Index < Types.Num(); ++Index)
    {
        const FRegisteredType& Registered = Types[Index];
        const FString Where =
            FString(Registered.PackageName) + FString(".") + Registered.ReflectedName.ToString();
        const UObject* Type = Registered.Build();
        const UObject* Outer = Type ? Type->GetOuter() : nullptr;
        // Build is called again for the same reason: a repeated request must return the existing
        // object.
        Checker.Expect(Type && Type->IsA(ClassOfKind(Registered.Kind)) && Registered.Build() == Type, Where,
                       "registered type not built once as its kind");
        Checker.Expect(Type && Type->GetFName() == Registered.ReflectedName, Where,
                       "built under another name");
        Checker.Expect(Outer && Outer->IsA(UPackage::StaticClass()) &&
                           Outer->GetFName() == FName(Registered.PackageName),
                       Where, "built in another package");
        if (Registered.Kind == FRegisteredType::EKind::Class)
        {
            // The creation function gives the bare class and Build the completed one; both must be
            // the same object, because completion fills in the class that creation made.
            Checker.Expect(Registered.ClassCreation && Registered.ClassCreation() == Type, Where,
                           "class creation and completion give different classes");
        }
        // Each pair is compared once and the later registration is reported. Kind, name and
        // package must all agree to count as a duplicate.
        for (int32 Earlier = 0; Earlier < Index; ++Earlier)
        {
            const FRegisteredType& Other = Types[Earlier];
            Checker.Expect(Other.Kind != Registered.Kind || Other.ReflectedName != Registered.ReflectedName ||
                               FName(Other.PackageName) != FName(Registered.PackageName),
                           Where, "registered twice");
        }
        // A failed build has already been reported above, so Check is not given null to report it
        // again.
        if (Type)
        {
            Checker.Check(Type);
        }
    }
    // What the builder could not build for a registered package.
    for (const FString& Problem : ReflectionBuilder::GetBuildProblems())
    {
        // This comes after the loops above because building the types is what fills the builder's
        // list.
        for (const FRegisteredPackage& Registered : Packages)
        {
            // The dot is part of the prefix, so a package named Core does not claim a problem that
            // starts with CoreUObject. Reports that match no registered package are left out.
            if (Problem.ToStdString().starts_with(std::string(Registered.PackageName) + "."))
            {
                Checker.Problems.Add(Problem);
                // Stops at the first match, so a problem is added once even if its package is
                // registered twice.
                break;
            }
        }
    }
    return Checker.Problems;
}
