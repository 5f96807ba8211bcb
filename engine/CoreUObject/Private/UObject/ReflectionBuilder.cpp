/*
 * Turns static records into live packages, classes, functions, structures and enumerations. Each
 * Construct routine fills a caller's pointer once and returns at once when it is already set, so
 * the pointer serves as both cache and guard against re-entry. Building one type can call for
 * others, which may lead back to the first; the pointer is therefore tested again after such calls
 * and set before members are built. AddProperties turns flat record lists into property trees, and
 * failures are gathered in one process-wide list instead of stopping the build.
 */
#include "UObject/ReflectionBuilder.h"

#include "UObject/ArrayProperty.h"
#include "UObject/BoolProperty.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

#include <memory>
#include <vector>

namespace
{
// The list is created on first use, so a type built during static initialisation can already
// report to it.
TArray<FString>& GetProblems()
{
    static TArray<FString> Problems;
    return Problems;
}

// Produces text of the form "owner path.property: problem". The verifier selects entries by the
// package name and dot at their start, so this layout must stay in step with it.
void Report(const UStruct* Owner, const FPropertyRecord& Record, const char* What)
{
    GetProblems().Add((Owner ? Owner->GetPathName() : FString("?")) + FString(".") +
                      FString(Record.NameUTF8 ? Record.NameUTF8 : "<unnamed>") + FString(": ") +
                      FString(What));
}

// The property of one record, without its inner properties; null when the record lacks what its kind
// needs.
std::unique_ptr<FProperty> NewProperty(const UStruct* Owner, const FPropertyRecord& Record)
{
    if (!Record.NameUTF8 || !*Record.NameUTF8)
    {
        Report(Owner, Record, "a property record has no name");
        return nullptr;
    }
    const FPropertyInit Init{FName(Record.NameUTF8), Record.PropertyFlags, Record.ArrayDim, Record.Offset,
                             Record.ObjectFlags};
    switch (Record.Kind)
    {
    case EPropertyKind::Float:
        return std::make_unique<FFloatProperty>(Init);
    case EPropertyKind::Double:
        return std::make_unique<FDoubleProperty>(Init);
    case EPropertyKind::Int:
        return std::make_unique<FIntProperty>(Init);
    case EPropertyKind::Byte:
        // The enumeration is optional here: a byte property without one is a plain number. Object
        // and structure properties, by contrast, are refused when their type is missing.
        return std::make_unique<FByteProperty>(Init, Record.EnumFunc ? Record.EnumFunc() : nullptr);
    case EPropertyKind::Bool:
        return std::make_unique<FBoolProperty>(Init);
    case EPropertyKind::Name:
        return std::make_unique<FNameProperty>(Init);
    case EPropertyKind::Object:
        if (UClass* Class = Record.ClassFunc ? Record.ClassFunc() : nullptr)
        {
            return std::make_unique<FObjectProperty>(Init, Class);
        }
        Report(Owner, Record, "an object property names no class");
        return nullptr;
    case EPropertyKind::Struct:
        if (UScriptStruct* Struct = Record.StructFunc ? Record.StructFunc() : nullptr)
        {
            return std::make_unique<FStructProperty>(Init, Struct);
        }
        Report(Owner, Record, "a structure property names no structure");
        return nullptr;
    case EPropertyKind::Array:
        if (Record.ArrayOps)
        {
            return std::make_unique<FArrayProperty>(Init, Record.ArrayOps);
        }
        Report(Owner, Record, "an array property has no array operations");
        return nullptr;
    case EPropertyKind::Map:
        if (Record.MapOps)
        {
            return std::make_unique<FMapProperty>(Init, Record.MapOps);
        }
        Report(Owner, Record, "a map property has no map operations");
        return nullptr;
    }
    // Reached only when Kind holds a value that none of the cases names.
    Report(Owner, Record, "unknown property kind");
    return nullptr;
}

// Hands over the most recently built property still waiting for a container, or null when none is
// left.
std::unique_ptr<FProperty> PopInner(std::vector<std::unique_ptr<FProperty>>& Pending)
{
    if (Pending.empty())
    {
        return nullptr;
    }
    std::unique_ptr<FProperty> Inner = std::move(Pending.back());
    Pending.pop_back();
    return Inner;
}
} // namespace

namespace ReflectionBuilder
{
void ConstructPackage(UPackage*& OutPackage, const FPackageRecord& Record)
{
    if (OutPackage || !Record.NameUTF8)
    {
        return;
    }
    OutPackage = CreatePackage(Record.NameUTF8);
    if (OutPackage)
    {
        OutPackage->SetPackageFlags(Record.PackageFlags);
        OutPackage->BodiesChecksum = Record.BodiesChecksum;
        OutPackage->DeclarationsChecksum = Record.DeclarationsChecksum;
    }
}

void ConstructClass(UClass*& OutClass, const FClassRecord& Record)
{
    if (OutClass)
    {
        return;
    }
    // The super class and the package are requested for their effect alone; the results are not
    // used. Either call can come back to this class and complete it.
    if (Record.SuperClassFunc)
    {
        Record.SuperClassFunc();
    }
    if (Record.PackageFunc)
    {
        Record.PackageFunc();
    }
    UClass* Class = Record.ClassNoRegisterFunc ? Record.ClassNoRegisterFunc() : nullptr;
    // OutClass is read again because the calls above may have completed the class, and a second
    // pass would add its functions and properties twice.
    if (!Class || OutClass)
    {
        return;
    }
    // Kept before the functions are built: each of them asks for its class through this routine.
    OutClass = Class;
    if (Record.ClassConfigNameUTF8)
    {
        Class->ClassConfigName = FName(Record.ClassConfigNameUTF8);
    }
    for (const FClassFunctionLinkInfo& Link : Record.Functions)
    {
        UFunction* Function = Link.CreateFuncPtr ? Link.CreateFuncPtr() : nullptr;
        if (!Function || !Link.FuncNameUTF8)
        {
            // A link that fails is reported and skipped, and the remaining functions are still
            // added.
            GetProblems().Add(Class->GetPathName() + FString(": a function link builds no function"));
            continue;
        }
        // Each function is entered both by name and in the chain of children. The verifier expects
        // both to list the same functions in the same order.
        Class->AddFunctionToFunctionMap(Function, FName(Link.FuncNameUTF8));
        Class->AddChild(Function);
    }
    AddProperties(Class, Record.Properties);
    // The abstract flag is cleared first, so the record alone decides whether the class is
    // abstract. Other flags already set on the class are kept.
    Class->ClassFlags = (Class->ClassFlags & ~CLASS_Abstract) | Record.ClassFlags;
}

void ConstructFunction(UFunction*& OutFunction, const FFunctionRecord& Record)
{
    if (OutFunction)
    {
        return;
    }
    // Asking for the outer class may complete it, which runs this routine again for the same
    // function; hence the repeated tests of OutFunction.
    UClass* Outer = Record.OuterFunc ? Record.OuterFunc() : nullptr;
    // Completing the class builds its functions, this one among them.
    if (OutFunction)
    {
        return;
    }
    UFunction* Super = Record.SuperFunc ? Record.SuperFunc() : nullptr;
    if (OutFunction)
    {
        return;
    }
    UFunction* Function =
        NewObject<UFunction>(Outer, UFunction::StaticClass(), FName(Record.NameUTF8), Record.ObjectFlags);
    // Stored before the parameters are built, so that a request for this function arriving
    // meanwhile gets this object and does not create a second one.
    OutFunction = Function;
    Function->FunctionFlags = Record.FunctionFlags;
    Function->RPCId = Record.RPCId;
    Function->RPCResponseId = Record.RPCResponseId;
    Function->SetSuperStruct(Super);
    AddProperties(Function, Record.Parameters);
    // Runs after all parameters have been added, since the layout depends on the complete list.
    Function->LayOutParameters();
    // Bind is called for every function, because it is the left operand. Only a native function
    // that fails to bind is reported.
    if (!Function->Bind() && Function->HasAnyFunctionFlags(FUNC_Native))
    {
        GetProblems().Add(Function->GetPathName() + FString(": no native entry of that name in its class"));
    }
}

void ConstructScriptStruct(UScriptStruct*& OutStruct, const FStructRecord& Record)
{
    if (OutStruct)
    {
        return;
    }
    UPackage* Outer = Record.OuterFunc ? Record.OuterFunc() : nullptr;
    UScriptStruct* Super = Record.SuperFunc ? Record.SuperFunc() : nullptr;
    // Building the package or the super structure may already have built this one.
    if (OutStruct)
    {
        return;
    }
    UScriptStruct* Struct = NewObject<UScriptStruct>(Outer, UScriptStruct::StaticClass(),
                                                     FName(Record.NameUTF8), Record.ObjectFlags);
    OutStruct = Struct;
    Struct->StructFlags = Record.StructFlags;
    Struct->SetSuperStruct(Super);
    // Size and alignment come from the record and not from the properties, so they can be compared
    // with the native operations. An alignment of 0 or less becomes 1.
    Struct->PropertiesSize = Record.SizeOf;
    Struct->MinAlignment = Record.AlignOf > 0 ? Record.AlignOf : 1;
    // The operations are looked up by package name and structure name together, with NAME_None
    // standing in when there is no package.
    Struct->SetCppStructOps(
        FindDeferredCppStructOps(Outer ? Outer->GetFName() : NAME_None, Struct->GetFName()));
    AddProperties(Struct, Record.Properties);
}

void ConstructEnum(UEnum*& OutEnum, const FEnumRecord& Record)
{
    if (OutEnum)
    {
        return;
    }
    UPackage* Outer = Record.OuterFunc ? Record.OuterFunc() : nullptr;
    if (OutEnum)
    {
        return;
    }
    UEnum* Enum = NewObject<UEnum>(Outer, UEnum::StaticClass(), FName(Record.NameUTF8), Record.ObjectFlags);
    OutEnum = Enum;
    TArray<TPair<FName, int64>> Names;
    for (const FEnumeratorRecord& Enumerator : Record.Enumerators)
    {
        const FString Bare(Enumerator.NameUTF8 ? Enumerator.NameUTF8 : "");
        // Only the regular form keeps bare names. In the other forms an enumerator Red of EColor
        // is registered as EColor::Red.
        const FString Registered =
            Record.CppForm == UEnum::ECppForm::Regular ? Bare : Enum->GetName() + FString("::") + Bare;
        Names.Add(TPair<FName, int64>{FName(Registered), Enumerator.Value});
    }
    Enum->SetEnums(Names, Record.CppForm, Record.EnumFlags);
    Enum->CppType = FString(Record.CppTypeUTF8 ? Record.CppTypeUTF8 : Record.NameUTF8);
}

// Builds all properties before giving any to Owner, so a false result leaves Owner without any of
// them and the pending ones are freed. For a map from names to arrays of integers the records run
// Name, Int, Array, Map: Array takes Int, then Map takes Array as its value and Name as its key,
// and one property remains.
bool AddProperties(UStruct* Owner, std::span<const FPropertyRecord> Records)
{
    // Postfix order: a container takes the properties built directly before it.
    std::vector<std::unique_ptr<FProperty>> Pending;
    for (const FPropertyRecord& Record : Records)
    {
        std::unique_ptr<FProperty> Property = NewProperty(Owner, Record);
        if (!Property)
        {
            return false;
        }
        if (FArrayProperty* Array = CastField<FArrayProperty>(Property.get()))
        {
            std::unique_ptr<FProperty> Inner = PopInner(Pending);
            if (!Inner)
            {
                Report(Owner, Record, "an array record has no element record before it");
                return false;
            }
            Array->SetInner(Inner.release());
        }
        else if (FMapProperty* Map = CastField<FMapProperty>(Property.get()))
        {
            // The value was built after the key, so it is popped first.
            std::unique_ptr<FProperty> Value = PopInner(Pending);
            std::unique_ptr<FProperty> Key = PopInner(Pending);
            if (!Key || !Value)
            {
                Report(Owner, Record, "a map record has no key and value records before it");
                return false;
            }
            Map->SetKeyValue(Key.release(), Value.release());
        }
        Pending.push_back(std::move(Property));
    }
    for (std::unique_ptr<FProperty>& Property : Pending)
    {
        // Whatever no container has taken is a direct member; release passes its ownership to
        // Owner, in record order.
        Owner->AddProperty(Property.release());
    }
    return true;
}

// Returns a copy of everything reported so far, for all owners; reading does not clear the list.
TArray<FString> GetBuildProblems()
{
    return GetProblems();
}
} // namespace ReflectionBuilder
