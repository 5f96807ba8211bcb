/*
 * Appends script expressions to a byte array, each as a one-byte token followed by its raw
 * operands. The calls chain, and every write ends in Bytes, so operands lie in the machine's own
 * byte order without padding. BeginStruct, BeginMap and CallFinal open a list: the nested
 * expressions follow, then EndStruct, EndMap or EndArgs. The caller keeps that pairing, and
 * evaluation fails on code that breaks it.
 */
#include "UObject/Class.h"
#include "UObject/Function.h"
#include "UObject/ObjectArray.h"
#include "UObject/Property.h"
#include "UObject/ScriptCode.h"
#include "UObject/ScriptStruct.h"

#include <cstring>

FScriptBuilder& FScriptBuilder::Bytes(const void* Data, int32 Num)
{
    const uint8* Source = static_cast<const uint8*>(Data);
    for (int32 Index = 0; Index < Num; ++Index)
    {
        Code.Add(Source[Index]);
    }
    return *this;
}

FScriptBuilder& FScriptBuilder::Token(EExprToken InToken)
{
    const uint8 Byte = InToken;
    return Bytes(&Byte, 1);
}

// Stores an array index and a serial number instead of a pointer, so that a reference gone stale
// can be told from a live one. Null becomes INDEX_NONE and 0. FScriptCodeReader::ReadObject reads
// the two in this order.
FScriptBuilder& FScriptBuilder::ObjectReference(const UObject* Value)
{
    const int32 Index = Value ? Value->GetUniqueID() : INDEX_NONE;
    const int32 SerialNumber = Value ? FUObjectArray::Get().GetSerialNumber(Index) : 0;
    return Bytes(&Index, sizeof(Index)).Bytes(&SerialNumber, sizeof(SerialNumber));
}

FScriptBuilder& FScriptBuilder::Int(int32 Value)
{
    return Token(EX_IntConst).Bytes(&Value, sizeof(Value));
}

FScriptBuilder& FScriptBuilder::Float(float Value)
{
    return Token(EX_FloatConst).Bytes(&Value, sizeof(Value));
}

FScriptBuilder& FScriptBuilder::Double(double Value)
{
    return Token(EX_DoubleConst).Bytes(&Value, sizeof(Value));
}

FScriptBuilder& FScriptBuilder::Byte(uint8 Value)
{
    return Token(EX_ByteConst).Bytes(&Value, sizeof(Value));
}

FScriptBuilder& FScriptBuilder::Bool(bool bValue)
{
    return Token(bValue ? EX_True : EX_False);
}

FScriptBuilder& FScriptBuilder::Name(FName Value)
{
    const std::string& Text = Value.GetPlainString();
    // None is written as its text; it reads back as None.
    const int32 Length = static_cast<int32>(Text.size());
    // The text has no terminator, so its length must come first: "Abc" takes 1 + 4 + 3 = 8 bytes.
    return Token(EX_NameConst).Bytes(&Length, sizeof(Length)).Bytes(Text.data(), Length);
}

FScriptBuilder& FScriptBuilder::Object(const UObject* Value)
{
    return Value ? Token(EX_ObjectConst).ObjectReference(Value) : Token(EX_NoObject);
}

FScriptBuilder& FScriptBuilder::BeginStruct(const UScriptStruct* Struct)
{
    return Token(EX_StructConst).ObjectReference(Struct);
}

FScriptBuilder& FScriptBuilder::EndStruct()
{
    return Token(EX_EndStructConst);
}

FScriptBuilder& FScriptBuilder::BeginMap()
{
    return Token(EX_MapConst);
}

FScriptBuilder& FScriptBuilder::EndMap()
{
    return Token(EX_EndMapConst);
}

FScriptBuilder& FScriptBuilder::Vector(const FVector& Value)
{
    const double Values[] = {Value.X, Value.Y, Value.Z};
    return Token(EX_VectorConst).Bytes(Values, sizeof(Values));
}

FScriptBuilder& FScriptBuilder::Rotator(const FRotator& Value)
{
    const double Values[] = {Value.Pitch, Value.Yaw, Value.Roll};
    return Token(EX_RotatorConst).Bytes(Values, sizeof(Values));
}

FScriptBuilder& FScriptBuilder::Quat(const FQuat& Value)
{
    const double Values[] = {Value.X, Value.Y, Value.Z, Value.W};
    return Token(EX_QuatConst).Bytes(Values, sizeof(Values));
}

FScriptBuilder& FScriptBuilder::Transform(const FTransform& Value)
{
    const FQuat& R = Value.Rotation;
    const FVector& T = Value.Translation;
    const FVector& S = Value.Scale3D;
    // ReadCoreStruct relies on this order: rotation at 0 to 3, translation at 4 to 6, scale at 7
    // to 9.
    const double Values[] = {R.X, R.Y, R.Z, R.W, T.X, T.Y, T.Z, S.X, S.Y, S.Z};
    return Token(EX_TransformConst).Bytes(Values, sizeof(Values));
}

// The variable is named by its owner and its position there. A null property still writes a whole
// expression, which StepLocalVariable rejects.
FScriptBuilder& FScriptBuilder::Local(const FProperty* Property)
{
    const UStruct* Owner = Property ? Property->GetOwnerStruct() : nullptr;
    const int32 Index = Owner ? Owner->GetProperties().Find(const_cast<FProperty*>(Property)) : INDEX_NONE;
    return Token(EX_LocalVariable).ObjectReference(Owner).Bytes(&Index, sizeof(Index));
}

// No receiver is written: the call runs on the object of the frame that evaluates it.
FScriptBuilder& FScriptBuilder::CallFinal(const UFunction* Function)
{
    return Token(EX_FinalFunction).ObjectReference(Function);
}

FScriptBuilder& FScriptBuilder::EndArgs()
{
    return Token(EX_EndFunctionParms);
}
