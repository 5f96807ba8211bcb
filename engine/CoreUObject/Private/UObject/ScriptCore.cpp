/*
 * Evaluates script expressions directly from their bytes and calls native functions with the
 * results. ExecuteScript sets up a reader and a frame; FFrame::Step reads one token and
 * StepExpression picks its handler, which calls Step again for struct members, map entries and
 * arguments. The frames of one run share one reader, so its position, nesting depth and first
 * fault hold for all of them. A handler consumes its operands even when the value is not wanted,
 * or the next token would be read from the wrong place. ProcessEvent reaches the same native
 * entries with a block of parameters instead of code.
 */
#include "UObject/BaseStructure.h"
#include "UObject/BoolProperty.h"
#include "UObject/Function.h"
#include "UObject/MapProperty.h"
#include "UObject/NameProperty.h"
#include "UObject/NumericProperty.h"
#include "UObject/ObjectArray.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ScriptCode.h"
#include "UObject/ScriptCodeReader.h"
#include "UObject/ScriptStruct.h"
#include "UObject/Stack.h"
#include "UObject/StructOnScope.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <new>

// A null or stale reference is no fault here: it gives a null object and true. Handlers that
// cannot go on without the object fail the reader themselves. When the code is cut short,
// OutObject is left as it was.
bool FScriptCodeReader::ReadObject(UObject*& OutObject)
{
    int32 Index = INDEX_NONE;
    int32 SerialNumber = 0;
    if (!Read(Index) || !Read(SerialNumber))
    {
        return false;
    }
    OutObject = FUObjectArray::Get().Resolve(Index, SerialNumber);
    return true;
}

namespace
{
// One initialised value of a property's type, for the duration of an expression.
class FScratchValue
{
public:
    // With a null property nothing is allocated and Get returns null, which Step takes as a
    // request to evaluate and drop.
    explicit FScratchValue(const FProperty* InProperty) : Property(InProperty)
    {
        if (Property)
        {
            Memory = ::operator new(Size(), std::align_val_t(Alignment()));
            Property->InitializeValue(Memory);
        }
    }
    ~FScratchValue()
    {
        if (Property)
        {
            Property->DestroyValue(Memory);
            ::operator delete(Memory, std::align_val_t(Alignment()));
        }
    }
    // A copy would destroy and free the same memory a second time.
    FScratchValue(const FScratchValue&) = delete;
    FScratchValue& operator=(const FScratchValue&) = delete;

    void* Get() const { return Memory; }
    // Gives each map entry a fresh key and value, so nothing of the entry before shows through.
    void Reset() const
    {
        if (Property)
        {
            Property->DestroyValue(Memory);
            Property->InitializeValue(Memory);
        }
    }

private:
    size_t Size() const { return Property->GetSize() > 0 ? size_t(Property->GetSize()) : 1; }
    size_t Alignment() const
    {
        // The allocation and the release must both use this result. Where max_align_t is aligned
        // to 16, a wanted 4 becomes 16 and a wanted 32 stays 32.
        const size_t Wanted = size_t(Property->GetMinAlignment());
        return Wanted > alignof(std::max_align_t) ? Wanted : alignof(std::max_align_t);
    }

    const FProperty* Property;
    void* Memory = nullptr;
};

// Counts one level of expression nesting for as long as it lives.
class FNestingScope
{
public:
    explicit FNestingScope(FScriptCodeReader& InCode) : Code(InCode), bEntered(InCode.Enter()) {}
    // Runs even when Enter refused the level, because Enter has counted it by then.
    ~FNestingScope() { Code.Leave(); }
    bool IsEntered() const { return bEntered; }

private:
    FScriptCodeReader& Code;
    bool bEntered;
};

// Writes Value when the destination is a single value of TProperty's kind.
template <typename TProperty>
bool WriteConstant(const typename TProperty::TCppType& Value, void* Dest, const FProperty* DestProperty)
{
    const TProperty* Typed = CastField<TProperty>(DestProperty);
    // A fixed array is refused, since one constant would fill only its first element.
    if (!Dest || !Typed || Typed->ArrayDim != 1)
    {
        return false;
    }
    Typed->SetPropertyValue(Dest, Value);
    return true;
}

template <typename TProperty>
bool ReadConstant(FScriptCodeReader& Code, void* Dest, const FProperty* DestProperty)
{
    typename TProperty::TCppType Value{};
    // The read comes first so that the operand is consumed even when it cannot be written. An
    // integer constant meant for a float property still takes its 4 bytes before this returns
    // false.
    return Code.Read(Value) && WriteConstant<TProperty>(Value, Dest, DestProperty);
}

bool WriteObject(UObject* Object, void* Dest, const FProperty* DestProperty)
{
    const FObjectProperty* Typed = CastField<FObjectProperty>(DestProperty);
    if (!Dest || !Typed || Typed->ArrayDim != 1)
    {
        return false;
    }
    // Null fits any object property. Another object must be of the property's class, and a
    // property without a class takes only null.
    if (Object && !(Typed->PropertyClass && Object->IsA(Typed->PropertyClass)))
    {
        return false;
    }
    Typed->SetObjectPropertyValue(Dest, Object);
    return true;
}

// A core value structure given as its doubles, in member order.
template <typename T, int32 NumDoubles>
bool ReadCoreStruct(FScriptCodeReader& Code, void* Dest, const FProperty* DestProperty)
{
    // All doubles are read before the destination is tested, so a dropped value still leaves the
    // reader at the next token.
    double Values[NumDoubles];
    for (double& Value : Values)
    {
        if (!Code.Read(Value))
        {
            return false;
        }
    }
    const FStructProperty* Typed = CastField<FStructProperty>(DestProperty);
    // Only the very same structure is accepted, which is what makes the cast to T below valid.
    if (!Dest || !Typed || Typed->ArrayDim != 1 || Typed->Struct != TBaseStructure<T>::Get())
    {
        return false;
    }
    T* Target = static_cast<T*>(Dest);
    if constexpr (std::is_same_v<T, FTransform>)
    {
        *Target =
            FTransform(FQuat(Values[0], Values[1], Values[2], Values[3]),
                       FVector(Values[4], Values[5], Values[6]), FVector(Values[7], Values[8], Values[9]));
    }
    else if constexpr (NumDoubles == 4)
    {
        *Target = T(Values[0], Values[1], Values[2], Values[3]);
    }
    else
    {
        *Target = T(Values[0], Values[1], Values[2]);
    }
    return true;
}

// Reads the token that closes a list, or fails when the code ends first.
bool AtListEnd(FScriptCodeReader& Code, EExprToken EndToken)
{
    uint8 Next = 0;
    if (!Code.Peek(Next))
    {
        // False means either that another expression follows or that the code has ended, so loops
        // over a list must also look at HasError.
        Code.Fail();
        return false;
    }
    if (Next != EndToken)
    {
        return false;
    }
    // The token is consumed only when it closes the list; any other is left for Step.
    Code.Read(Next);
    return true;
}

bool StepLocalVariable(FFrame& Frame, void* Dest, const FProperty* DestProperty)
{
    UObject* Owner = nullptr;
    int32 Index = INDEX_NONE;
    if (!Frame.Code->ReadObject(Owner) || !Frame.Code->Read(Index))
    {
        return false;
    }
    const UStruct* OwnerStruct = Cast<UStruct>(Owner);
    const FProperty* Source = OwnerStruct ? OwnerStruct->GetPropertyAt(Index) : nullptr;
    // The property's offset has meaning only in the structure that Locals was laid out for, so a
    // variable of any other owner is a fault.
    if (!Source || !Frame.Locals || Source->GetOwnerStruct() != Frame.LocalsStruct)
    {
        Frame.Code->Fail();
        return false;
    }
    // Another type, or no destination, is not a fault at this point. Step makes it one if a value
    // was wanted.
    if (!Dest || !DestProperty || !DestProperty->SameType(Source))
    {
        return false;
    }
    DestProperty->CopyCompleteValue(Dest, Source->ContainerPtrToValuePtr(Frame.Locals));
    return true;
}

bool StepStructConst(FFrame& Frame, void* Dest, const FProperty* DestProperty)
{
    FScriptCodeReader& Code = *Frame.Code;
    UObject* Object = nullptr;
    if (!Code.ReadObject(Object))
    {
        return false;
    }
    UScriptStruct* Struct = Cast<UScriptStruct>(Object);
    // Without the structure the members have no known types, so reading cannot go on.
    if (!Struct)
    {
        Code.Fail();
        return false;
    }
    const FStructProperty* Typed = CastField<FStructProperty>(DestProperty);
    const bool bWrite = Dest && Typed && Typed->ArrayDim == 1 && Typed->Struct == Struct;
    // Members not given keep the structure's defaults.
    FStructOnScope Value(Struct);
    // Members are matched by position, not by name: with three members and two expressions,
    // members 0 and 1 are set and member 2 keeps its default. An expression without a matching
    // property is evaluated and dropped.
    for (int32 Member = 0; !AtListEnd(Code, EX_EndStructConst); ++Member)
    {
        const FProperty* Property = Struct->GetPropertyAt(Member);
        Frame.Step(Property ? Property->ContainerPtrToValuePtr(Value.GetStructMemory()) : nullptr, Property);
        if (Code.HasError())
        {
            return false;
        }
    }
    if (!bWrite || Code.HasError())
    {
        return false;
    }
    // Dest is first touched here, after the closing token, so a fault among the members leaves it
    // unchanged.
    Struct->CopyScriptStruct(Dest, Value.GetStructMemory());
    return true;
}

bool StepMapConst(FFrame& Frame, void* Dest, const FProperty* DestProperty)
{
    FScriptCodeReader& Code = *Frame.Code;
    const FMapProperty* Typed = CastField<FMapProperty>(DestProperty);
    const bool bWrite =
        Dest && Typed && Typed->ArrayDim == 1 && Typed->Ops && Typed->KeyProp && Typed->ValueProp;
    // Entries gather in a scratch map, so a fault halfway leaves Dest unchanged. When nothing is
    // to be written, all three scratch values are empty and the entries are only stepped over.
    FScratchValue Map(bWrite ? Typed : nullptr);
    FScratchValue Key(bWrite ? Typed->KeyProp : nullptr);
    FScratchValue Value(bWrite ? Typed->ValueProp : nullptr);
    while (!AtListEnd(Code, EX_EndMapConst))
    {
        Key.Reset();
        Value.Reset();
        const bool bKey = Frame.Step(Key.Get(), bWrite ? Typed->KeyProp : nullptr);
        // The value follows its key directly in the code, so it is read only if the key left the
        // reader without a fault.
        const bool bValue = !Code.HasError() && Frame.Step(Value.Get(), bWrite ? Typed->ValueProp : nullptr);
        if (Code.HasError())
        {
            return false;
        }
        // An entry whose key or value is of another type is left out.
        if (bWrite && bKey && bValue)
        {
            Typed->Ops->Add(Map.Get(), Key.Get(), Value.Get());
        }
    }
    if (!bWrite || Code.HasError())
    {
        return false;
    }
    Typed->CopyCompleteValue(Dest, Map.Get());
    return true;
}

bool StepFinalFunction(FFrame& Frame, void* Dest, const FProperty* DestProperty)
{
    FScriptCodeReader& Code = *Frame.Code;
    UObject* Object = nullptr;
    if (!Code.ReadObject(Object))
    {
        return false;
    }
    UFunction* Function = Cast<UFunction>(Object);
    UObject* Callee = Frame.Object;
    if (!Function)
    {
        Code.Fail();
        return false;
    }
    // A static function needs no object, so Callee may be null for it.
    if (!Function->HasAnyFunctionFlags(FUNC_Static))
    {
        // Native entries use the object as their class without a test: the test is here.
        const UClass* Class = Function->GetOuterUClass();
        if (!Callee || (Class && !Callee->IsA(Class)))
        {
            Code.Fail();
            return false;
        }
    }
    const FProperty* ReturnProperty = Function->GetReturnProperty();
    // The native entry writes its return value whether or not it is wanted, so a result that is
    // dropped or of another type goes to Scratch. In the latter case Step reports the fault after
    // the function has already run.
    const bool bWrite = Dest && ReturnProperty && DestProperty && DestProperty->SameType(ReturnProperty);
    FScratchValue Scratch(ReturnProperty && !bWrite ? ReturnProperty : nullptr);
    // The new frame has no parameter memory. It shares the reader and links back to this frame, in
    // which the arguments are evaluated, so they see the caller's locals and object.
    FFrame CallStack(Callee, Function, nullptr, &Frame, &Code);
    Function->Invoke(Callee, CallStack, bWrite ? Dest : Scratch.Get());
    // Must follow Invoke: it passes over unread arguments and the closing token, so that the
    // reader stands behind the whole call.
    CallStack.Finish();
    return bWrite && !Code.HasError();
}
} // namespace

// The parameter chain starts at the function's first property, and each StepCompiledIn call moves
// it on by one.
FFrame::FFrame(UObject* InObject, UFunction* InNode, void* InParms, FFrame* InPreviousFrame,
               FScriptCodeReader* InCode)
    : Node(InNode), Object(InObject), Locals(static_cast<uint8*>(InParms)), LocalsStruct(InNode),
      PreviousFrame(InPreviousFrame),
      PropertyChainForCompiledIn(InNode ? InNode->GetFirstProperty() : nullptr), Code(InCode)
{
}

// The outermost frame of a script: it runs no function and has only locals, object and reader.
FFrame::FFrame(UObject* InObject, const UStruct* InLocalsStruct, void* InLocals, FScriptCodeReader* InCode)
    : Object(InObject), Locals(static_cast<uint8*>(InLocals)), LocalsStruct(InLocalsStruct), Code(InCode)
{
}

// Fetches the next parameter for a native entry, which must therefore ask for them in declaration
// order. With a reader the value comes from evaluating an argument in the calling frame, without
// one from the parameter block.
void FFrame::StepCompiledIn(void* Result, EFieldCastFlags ExpectedKind)
{
    FProperty* Parameter = PropertyChainForCompiledIn;
    if (Parameter)
    {
        // Moves on even if the kind turns out wrong, so the next call still meets its own
        // parameter.
        PropertyChainForCompiledIn = Parameter->GetNextProperty();
    }
    const bool bKindMatches = Result && Parameter && Parameter->IsA(ExpectedKind);
    if (Code)
    {
        uint8 Next = 0;
        // An argument that was left out keeps whatever Result held before. With three parameters
        // and two arguments, the third call returns here and leaves the closing token for Finish.
        if (bArgumentsFinished || !Code->Peek(Next) || Next == EX_EndFunctionParms)
        {
            return;
        }
        if (!PreviousFrame)
        {
            Code->Fail();
            return;
        }
        // An argument of the wrong kind is still evaluated, with its value dropped, to bring the
        // reader to the next one.
        PreviousFrame->Step(bKindMatches ? Result : nullptr, bKindMatches ? Parameter : nullptr);
    }
    else if (bKindMatches && Locals)
    {
        Parameter->CopyCompleteValue(Result, Parameter->ContainerPtrToValuePtr(Locals));
    }
}

void FFrame::Finish()
{
    if (bArgumentsFinished)
    {
        return;
    }
    // From here on StepCompiledIn reads nothing, since the bytes behind the closing token belong
    // to the caller. A second Finish returns at once.
    bArgumentsFinished = true;
    // AtListEnd has to run before HasError is asked: it sets the fault when the code ends without
    // a closing token, and that stops the loop.
    while (Code && !AtListEnd(*Code, EX_EndFunctionParms) && !Code->HasError())
    {
        // Arguments the native entry did not read are evaluated and dropped.
        if (!PreviousFrame)
        {
            Code->Fail();
            return;
        }
        PreviousFrame->Step(nullptr, nullptr);
    }
}

namespace
{
bool StepExpression(FFrame& Frame, uint8 Token, void* Dest, const FProperty* ResultProperty)
{
    FScriptCodeReader* Code = Frame.Code;
    switch (Token)
    {
    case EX_LocalVariable:
        return StepLocalVariable(Frame, Dest, ResultProperty);
    // Constants are not converted: an integer constant fits only an FIntProperty, not a float or
    // double one.
    case EX_IntConst:
        return ReadConstant<FIntProperty>(*Code, Dest, ResultProperty);
    case EX_FloatConst:
        return ReadConstant<FFloatProperty>(*Code, Dest, ResultProperty);
    case EX_DoubleConst:
        return ReadConstant<FDoubleProperty>(*Code, Dest, ResultProperty);
    case EX_ByteConst:
        return ReadConstant<FByteProperty>(*Code, Dest, ResultProperty);
    case EX_True:
        return WriteConstant<FBoolProperty>(true, Dest, ResultProperty);
    case EX_False:
        return WriteConstant<FBoolProperty>(false, Dest, ResultProperty);
    case EX_NameConst:
    {
        FName Name;
        return Code->ReadName(Name) && WriteConstant<FNameProperty>(Name, Dest, ResultProperty);
    }
    case EX_ObjectConst:
    {
        UObject* Referenced = nullptr;
        return Code->ReadObject(Referenced) && WriteObject(Referenced, Dest, ResultProperty);
    }
    case EX_NoObject:
        return WriteObject(nullptr, Dest, ResultProperty);
    case EX_StructConst:
        return StepStructConst(Frame, Dest, ResultProperty);
    case EX_MapConst:
        return StepMapConst(Frame, Dest, ResultProperty);
    case EX_VectorConst:
        return ReadCoreStruct<FVector, 3>(*Code, Dest, ResultProperty);
    case EX_RotatorConst:
        return ReadCoreStruct<FRotator, 3>(*Code, Dest, ResultProperty);
    case EX_QuatConst:
        return ReadCoreStruct<FQuat, 4>(*Code, Dest, ResultProperty);
    case EX_TransformConst:
        return ReadCoreStruct<FTransform, 10>(*Code, Dest, ResultProperty);
    case EX_FinalFunction:
        return StepFinalFunction(Frame, Dest, ResultProperty);
    default:
        // An end token where an expression belongs, or no token at all.
        Code->Fail();
        return false;
    }
}

} // namespace

bool FFrame::Step(void* Result, const FProperty* ResultProperty)
{
    if (!Code)
    {
        return false;
    }
    // The depth is counted in the shared reader, so nested calls add to it too. Level 64 is still
    // accepted and level 65 is a fault.
    const FNestingScope Nesting(*Code);
    uint8 Token = 0;
    if (!Nesting.IsEntered() || !Code->Read(Token))
    {
        return false;
    }
    // Without a property the type of Result is unknown, so the value is dropped.
    void* Dest = ResultProperty ? Result : nullptr;
    const bool bWritten = StepExpression(*this, Token, Dest, ResultProperty);
    // An expression of another type than the value it is read into.
    if (Dest && !bWritten && !Code->HasError())
    {
        Code->Fail();
    }
    // False without a fault means the value was dropped, so callers that pass no destination must
    // ask HasError instead.
    return bWritten;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
    // A null block is accepted only for a function whose parameters take no space.
    if (!Function || (!Parms && Function->ParmsSize > 0))
    {
        return;
    }
    if (!Function->HasAnyFunctionFlags(FUNC_Static))
    {
        const UClass* Class = Function->GetOuterUClass();
        if (Class && !IsA(Class))
        {
            return;
        }
    }
    FFrame Stack(this, Function, Parms);
    // The return value lies inside the caller's block: with an offset of 8 it is written at Parms
    // + 8, where the caller finds it afterwards.
    void* Result = Function->ReturnValueOffset != INDEX_NONE
                       ? static_cast<uint8*>(Parms) + Function->ReturnValueOffset
                       : nullptr;
    Function->Invoke(this, Stack, Result);
}

bool ExecuteScript(UObject* Object, const TArray<uint8>& Code, const UStruct* LocalsStruct, void* Locals,
                   const FProperty* ResultProperty, void* Result)
{
    FScriptCodeReader Reader(Code.GetData(), Code.Num());
    FFrame Frame(Object, LocalsStruct, Locals, &Reader);
    // The return value is ignored because an expression without a wanted result gives false even
    // when it succeeds.
    Frame.Step(Result, ResultProperty);
    // Fail also moves the reader to the end, so AtEnd alone would not prove success. Bytes left
    // behind the expression give false too, although Result may already be written. Empty code
    // fails on its first token.
    return !Reader.HasError() && Reader.AtEnd();
}
