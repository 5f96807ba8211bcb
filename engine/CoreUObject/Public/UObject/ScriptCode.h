#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Names/Name.h"

class FProperty;
class UFunction;
class UObject;
class UScriptStruct;
class UStruct;

// Script code: a byte stream of expressions, the form in which compiled Blueprint calls reach native
// entries. Operands follow their token, little-endian:
// - an object reference is its slot in the object array and that slot's serial number (two int32), so
//   that a stale or made-up reference reads as no object;
// - a property reference is its owner's object reference and its index among the owner's properties;
// - a name is its length (int32) and its UTF-8 text.
enum EExprToken : uint8
{
    // Property reference: a local variable of the frame that runs the code.
    EX_LocalVariable = 0x01,
    EX_IntConst = 0x02,    // int32
    EX_FloatConst = 0x03,  // float
    EX_DoubleConst = 0x04, // double
    EX_ByteConst = 0x05,   // uint8
    EX_True = 0x06,
    EX_False = 0x07,
    EX_NameConst = 0x08,   // name
    EX_ObjectConst = 0x09, // object reference
    EX_NoObject = 0x0A,
    // Structure reference, then one expression per member property in order (fewer leave the rest at
    // their defaults), then EX_EndStructConst.
    EX_StructConst = 0x0B,
    EX_EndStructConst = 0x0C,
    // Key and value expressions, entry by entry, then EX_EndMapConst.
    EX_MapConst = 0x0D,
    EX_EndMapConst = 0x0E,
    EX_VectorConst = 0x0F,  // X, Y, Z doubles
    EX_RotatorConst = 0x10, // Pitch, Yaw, Roll doubles
    EX_QuatConst = 0x11,    // X, Y, Z, W doubles
    EX_TransformConst =
        0x12, // rotation (4 doubles), translation (3), scale (3)
              // Function reference, then its argument expressions, then EX_EndFunctionParms: a call of a
              // final function on the frame's object (any object for a static function).
    EX_FinalFunction = 0x13,
    EX_EndFunctionParms = 0x14,
};

// Writes script code.
class FScriptBuilder
{
public:
    FScriptBuilder& Int(int32 Value);
    FScriptBuilder& Float(float Value);
    FScriptBuilder& Double(double Value);
    FScriptBuilder& Byte(uint8 Value);
    FScriptBuilder& Bool(bool bValue);
    FScriptBuilder& Name(FName Value);
    // EX_NoObject for null.
    FScriptBuilder& Object(const UObject* Value);
    FScriptBuilder& BeginStruct(const UScriptStruct* Struct);
    FScriptBuilder& EndStruct();
    FScriptBuilder& BeginMap();
    FScriptBuilder& EndMap();
    FScriptBuilder& Vector(const FVector& Value);
    FScriptBuilder& Rotator(const FRotator& Value);
    FScriptBuilder& Quat(const FQuat& Value);
    FScriptBuilder& Transform(const FTransform& Value);
    // A read of a local variable: a property of the locals' struct.
    FScriptBuilder& Local(const FProperty* Property);
    FScriptBuilder& CallFinal(const UFunction* Function);
    FScriptBuilder& EndArgs();

    // Raw pieces, for code that is not well formed.
    FScriptBuilder& Token(EExprToken Token);
    FScriptBuilder& Bytes(const void* Data, int32 Num);

    const TArray<uint8>& GetCode() const { return Code; }

private:
    FScriptBuilder& ObjectReference(const UObject* Value);

    TArray<uint8> Code;
};

// Runs Code, one expression, on Object, in a frame whose locals are Locals laid out by LocalsStruct
// (either may be null when the code reads no local), and writes the expression's value into Result, a
// value of ResultProperty's type (null: dropped). False when the code is not well formed (cut short,
// a token out of place, a reference to nothing, an expression of another type than where its value
// goes, nesting deeper than the reader allows, bytes left over): then evaluation stops where the
// fault is, nothing outside Code is read, no value of a wrong type is written, and the arguments a
// native entry could not read keep the values it gave its locals.
bool ExecuteScript(UObject* Object, const TArray<uint8>& Code, const UStruct* LocalsStruct, void* Locals,
                   const FProperty* ResultProperty, void* Result);
