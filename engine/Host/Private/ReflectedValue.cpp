/*
 * Converts between scenario JSON and values in raw memory, guided by reflected properties. Reading
 * and writing are parallel chains of tests on the property's kind, which recurse into struct
 * members, array elements and map values. The reader reports a mismatch through the JSON cursor,
 * so that the error has a place; the writer reports nothing and gives null for a kind it does not
 * know. Object references pass through a resolver on the way in and a namer on the way out. Two
 * owning buffers provide initialised memory, one for a single value and one for a function's
 * parameters.
 */
#include "ReflectedValue.h"

#include "Math/Transform.h"
#include "UObject/ArrayProperty.h"
#include "UObject/BoolProperty.h"
#include "UObject/Enum.h"
#include "UObject/Function.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructProperty.h"

#include <cstring>
#include <new>

namespace GameHost
{
namespace
{
// Shared by allocation and release: memory from the aligned operator new must go back through
// operator delete with the same alignment.
constexpr size_t BufferAlignment = 16;

// A size of zero still gets one byte. The zero fill gives a known value to padding and to other
// bytes that no property initialises afterwards.
void* AllocateZeroed(size_t Size)
{
    void* Memory = ::operator new(Size ? Size : 1, std::align_val_t(BufferAlignment));
    std::memset(Memory, 0, Size ? Size : 1);
    return Memory;
}

void Free(void* Memory)
{
    ::operator delete(Memory, std::align_val_t(BufferAlignment));
}

// Compares the struct by name, not by layout. The casts to FVector, FRotator, FQuat and FTransform
// below rest on this test alone. A property without a struct matches no name.
bool IsStruct(const FStructProperty* Property, const char* Name)
{
    return Property->Struct && Property->Struct->GetFName() == FName(Name);
}

// An enumerator name of Enum, or a byte given as a number or (for map keys) as decimal digits.
uint8 ReadEnumByte(const UEnum* Enum, const FJsonCursor& Json, bool bDigitsAllowed)
{
    // Built up front because the string path and the number path can both fail with it.
    const std::string Expected =
        Enum ? "expected a byte (0 to 255) or an enumerator name of " + Enum->GetName().ToStdString()
             : std::string("expected a byte (0 to 255)");
    if (Json.Get().is_string())
    {
        const std::string Text = Json.String();
        if (Enum)
        {
            const int32 Index = Enum->GetIndexByName(FName(Text));
            // Empty text and None are refused as enumerators even when the lookup finds an index
            // for them.
            if (Index != INDEX_NONE && !Text.empty() && Text != "None")
            {
                return static_cast<uint8>(Enum->GetValueByIndex(Index));
            }
        }
        // JSON object keys are strings, so digits are how a map key gives a number. Three digits
        // at most keep std::stoi in range: "007" gives 7, while "256" passes this test but fails
        // the next one.
        if (bDigitsAllowed && !Text.empty() && Text.size() <= 3 &&
            Text.find_first_not_of("0123456789") == std::string::npos)
        {
            const int Number = std::stoi(Text);
            if (Number <= 255)
            {
                return static_cast<uint8>(Number);
            }
        }
        // A property value gets its unknown name echoed, even one like "5". A map key gets the
        // wider message, since digits would have been accepted there.
        if (Enum && !bDigitsAllowed)
        {
            Json.Fail("unknown enumerator '" + Text + "' of " + Enum->GetName().ToStdString());
        }
        Json.Fail(Expected);
    }
    return static_cast<uint8>(Json.Integer(0, 255, Expected.c_str()));
}

FTransform ReadTransform(const FJsonCursor& Json)
{
    Json.ExpectObject({"rotation", "translation", "scale"});
    // Members left out keep the identity: an object with just a translation gives no rotation and
    // a scale of one. The caller then overwrites the whole transform, unlike other structs, whose
    // absent members are left alone.
    FTransform Result = FTransform::Identity;
    if (Json.Has("rotation"))
    {
        Result.SetRotation(Json.Member("rotation").Quat());
    }
    if (Json.Has("translation"))
    {
        Result.SetTranslation(Json.Member("translation").Vector());
    }
    if (Json.Has("scale"))
    {
        Result.SetScale3D(Json.Member("scale").Vector());
    }
    return Result;
}

FJson VectorJson(const FVector& V)
{
    return FJson::array({V.X, V.Y, V.Z});
}
FJson QuatJson(const FQuat& Q)
{
    return FJson::array({Q.X, Q.Y, Q.Z, Q.W});
}
} // namespace

// Value points at the property's own value, not at the object that contains it; each recursion
// moves the pointer to the member or element. Parts are stored as they are read, so an error
// midway leaves the earlier ones changed.
void ReadPropertyValue(const FProperty* Property, const FJsonCursor& Json, void* Value,
                       const IObjectResolver& Resolver)
{
    if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
    {
        Bool->SetPropertyValue(Value, Json.Bool());
    }
    else if (const FByteProperty* Byte = CastField<FByteProperty>(Property))
    {
        *static_cast<uint8*>(Value) = ReadEnumByte(Byte->Enum, Json, false);
    }
    else if (const FFloatProperty* Float = CastField<FFloatProperty>(Property))
    {
        Float->SetPropertyValue(Value, static_cast<float>(Json.Number()));
    }
    else if (const FDoubleProperty* Double = CastField<FDoubleProperty>(Property))
    {
        Double->SetPropertyValue(Value, Json.Number());
    }
    else if (const FIntProperty* Int = CastField<FIntProperty>(Property))
    {
        // The range is checked on the wide integer, before the cast could lose bits.
        Int->SetPropertyValue(Value,
                              static_cast<int32>(Json.Integer(INT32_MIN, INT32_MAX, "expected an integer")));
    }
    else if (const FNameProperty* Name = CastField<FNameProperty>(Property))
    {
        if (Json.IsNull())
        {
            Name->SetPropertyValue(Value, NAME_None);
        }
        else if (Json.IsString())
        {
            Name->SetPropertyValue(Value, FName(Json.String()));
        }
        else
        {
            Json.Fail("expected a name (a string, or null for None)");
        }
    }
    else if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
    {
        if (Json.IsNull())
        {
            Object->SetObjectPropertyValue(Value, nullptr);
        }
        else if (Json.IsString())
        {
            // The property's class goes along so that the resolver can check the object's type,
            // and the cursor so that it can report the place. A null result is stored as a null
            // reference.
            Object->SetObjectPropertyValue(Value,
                                           Resolver.Resolve(Json.String(), Object->PropertyClass, Json));
        }
        else
        {
            Json.Fail("expected an object reference (a string, or null)");
        }
    }
    else if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
    {
        // These four structs have JSON forms of their own, so they are tested before the general
        // form that goes member by member.
        if (IsStruct(Struct, "Vector"))
        {
            *static_cast<FVector*>(Value) = Json.Vector();
        }
        else if (IsStruct(Struct, "Rotator"))
        {
            *static_cast<FRotator*>(Value) = Json.Rotator();
        }
        else if (IsStruct(Struct, "Quat"))
        {
            *static_cast<FQuat*>(Value) = Json.Quat();
        }
        else if (IsStruct(Struct, "Transform"))
        {
            *static_cast<FTransform*>(Value) = ReadTransform(Json);
        }
        else
        {
            // Only the members present in the JSON are written; the others keep the value they had
            // on entry, normally the initialised one.
            Json.ExpectObject();
            Json.ForEachMember(
                [&](const std::string& Key, const FJsonCursor& MemberJson)
                {
                    const FProperty* MemberProperty =
                        Struct->Struct ? Struct->Struct->FindPropertyByName(FName(Key)) : nullptr;
                    if (!MemberProperty || Key.empty() || Key == "None")
                    {
                        MemberJson.Fail("unknown member of " + Struct->Struct->GetName().ToStdString());
                    }
                    ReadPropertyValue(MemberProperty, MemberJson,
                                      MemberProperty->ContainerPtrToValuePtr(Value), Resolver);
                });
        }
    }
    else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
    {
        Json.ExpectArray();
        FScriptArrayHelper Helper(Array, Value);
        // The array takes the length of the JSON array, so an empty one empties it. Resizing once,
        // before any element is read, means no element pointer is held across a resize.
        Helper.Resize(static_cast<int32>(Json.Size()));
        for (size_t Index = 0; Index < Json.Size(); ++Index)
        {
            ReadPropertyValue(Array->Inner, Json.Element(Index), Helper.GetRawPtr(static_cast<int32>(Index)),
                              Resolver);
        }
    }
    else if (const FMapProperty* Map = CastField<FMapProperty>(Property))
    {
        Json.ExpectObject();
        // Tested for each member rather than here, so an empty object is accepted for a map of any
        // key kind.
        const FByteProperty* KeyByte = CastField<FByteProperty>(Map->KeyProp);
        FScriptMapHelper Helper(Map, Value);
        Json.ForEachMember(
            [&](const std::string& Key, const FJsonCursor& MemberJson)
            {
                if (!KeyByte)
                {
                    MemberJson.Fail("maps with this key kind are not supported");
                }
                const FJson KeyText(Key);
                // The key text is wrapped as a JSON string so that the enum reader can take it,
                // with the member's place for its errors. "7" and "007" give the same key byte.
                const uint8 KeyValue =
                    ReadEnumByte(KeyByte->Enum, FJsonCursor(KeyText, MemberJson.GetPlace()), true);
                // The value is read in full before the map is touched, so a bad value adds no
                // pair. The buffer is released when this member is done, also on an exception.
                // Nothing here empties the map first.
                FPropertyValue MapValue(Map->ValueProp);
                ReadPropertyValue(Map->ValueProp, MemberJson, MapValue.Get(), Resolver);
                Helper.AddPair(&KeyValue, MapValue.Get());
            });
    }
    else
    {
        Json.Fail("this kind of value is not supported");
    }
}

// The choice to describe objects holds for a value that is itself an object reference. The nested
// calls pass false, so components inside structs, arrays and maps appear by reference.
FJson WritePropertyValue(const FProperty* Property, const void* Value, const IObjectNamer& Namer,
                         bool bDescribeObjects)
{
    if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
    {
        return Bool->GetPropertyValue(Value);
    }
    if (const FByteProperty* Byte = CastField<FByteProperty>(Property))
    {
        const uint8 Number = *static_cast<const uint8*>(Value);
        // A byte that matches no enumerator is written as a number, a form that ReadEnumByte also
        // accepts.
        if (Byte->Enum && Byte->Enum->IsValidEnumValue(Number))
        {
            return Byte->Enum->GetNameByValue(Number).GetPlainString();
        }
        return Number;
    }
    if (const FFloatProperty* Float = CastField<FFloatProperty>(Property))
    {
        // Widening is exact and shows the float's rounding: 0.1 read into a float comes back as
        // about 0.10000000149.
        return static_cast<double>(Float->GetPropertyValue(Value));
    }
    if (const FDoubleProperty* Double = CastField<FDoubleProperty>(Property))
    {
        return Double->GetPropertyValue(Value);
    }
    if (const FIntProperty* Int = CastField<FIntProperty>(Property))
    {
        return Int->GetPropertyValue(Value);
    }
    if (const FNameProperty* Name = CastField<FNameProperty>(Property))
    {
        return Name->GetPropertyValue(Value).GetPlainString();
    }
    if (const FObjectProperty* Object = CastField<FObjectProperty>(Property))
    {
        const UObject* Target = Object->GetObjectPropertyValue(Value);
        return bDescribeObjects ? Namer.Describe(Target) : Namer.Reference(Target);
    }
    if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
    {
        if (IsStruct(Struct, "Vector"))
        {
            return VectorJson(*static_cast<const FVector*>(Value));
        }
        if (IsStruct(Struct, "Rotator"))
        {
            const FRotator& R = *static_cast<const FRotator*>(Value);
            return FJson::array({R.Pitch, R.Yaw, R.Roll});
        }
        if (IsStruct(Struct, "Quat"))
        {
            return QuatJson(*static_cast<const FQuat*>(Value));
        }
        if (IsStruct(Struct, "Transform"))
        {
            const FTransform& T = *static_cast<const FTransform*>(Value);
            FJson Result = FJson::object();
            // The keys are those that ReadTransform accepts.
            Result["rotation"] = QuatJson(T.GetRotation());
            Result["translation"] = VectorJson(T.GetTranslation());
            Result["scale"] = VectorJson(T.GetScale3D());
            return Result;
        }
        FJson Result = FJson::object();
        if (Struct->Struct)
        {
            for (const FProperty* Member : Struct->Struct->GetProperties())
            {
                Result[Member->GetName().ToStdString()] =
                    WritePropertyValue(Member, Member->ContainerPtrToValuePtr(Value), Namer, false);
            }
        }
        return Result;
    }
    if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
    {
        FJson Result = FJson::array();
        // The helper takes a mutable pointer; the array is only read here.
        FScriptArrayHelper Helper(Array, const_cast<void*>(Value));
        for (int32 Index = 0; Index < Helper.Num(); ++Index)
        {
            Result.push_back(WritePropertyValue(Array->Inner, Helper.GetRawPtr(Index), Namer, false));
        }
        return Result;
    }
    if (const FMapProperty* Map = CastField<FMapProperty>(Property))
    {
        FJson Result = FJson::object();
        FScriptMapHelper Helper(Map, const_cast<void*>(Value));
        for (int32 Index = 0; Index < Helper.Num(); ++Index)
        {
            FJson Key = WritePropertyValue(Map->KeyProp, Helper.GetKeyPtr(Index), Namer, false);
            // Object keys must be strings, so a key that is not one is written as its JSON text:
            // byte 7 becomes "7", which the reader takes back. If two keys gave the same text, the
            // later pair would replace the earlier.
            const std::string KeyText = Key.is_string() ? Key.get<std::string>() : Key.dump();
            Result[KeyText] = WritePropertyValue(Map->ValueProp, Helper.GetValuePtr(Index), Namer, false);
        }
        return Result;
    }
    // Unlike the reader, which fails here, an unsupported kind is written as null.
    return nullptr;
}

// The value starts at the beginning of the buffer, with no container offset, so Get() can go
// straight to ReadPropertyValue. The property is not owned and must outlive this object, because
// the destructor uses it.
FPropertyValue::FPropertyValue(const FProperty* Property)
    : Property(Property), Memory(AllocateZeroed(size_t(Property->GetSize())))
{
    Property->InitializeValue(Memory);
}

FPropertyValue::~FPropertyValue()
{
    // The value is destroyed before its storage is freed, since it may own memory of its own.
    Property->DestroyValue(Memory);
    Free(Memory);
}

// One block of ParmsSize bytes holds all the parameters, each initialised at its own offset; Get()
// is therefore a container pointer, not a value pointer. The function must outlive the block.
FParameterBlock::FParameterBlock(const UFunction* Function)
    : Function(Function), Memory(AllocateZeroed(size_t(Function->ParmsSize)))
{
    for (const FProperty* Parameter : Function->GetProperties())
    {
        Parameter->InitializeValue_InContainer(Memory);
    }
}

FParameterBlock::~FParameterBlock()
{
    // Walks the same property list as the constructor, so that each initialised parameter is
    // destroyed once before the block is freed.
    for (const FProperty* Parameter : Function->GetProperties())
    {
        Parameter->DestroyValue_InContainer(Memory);
    }
    Free(Memory);
}
} // namespace GameHost
