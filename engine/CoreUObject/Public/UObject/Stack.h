#pragma once

#include "CoreTypes.h"
#include "UObject/Field.h"

class FProperty;
class FScriptCodeReader;
class UFunction;
class UObject;
class UStruct;

// A script call frame. A native entry gets one for the call and reads its arguments through it, one
// per parameter in order, whichever way the call came:
// - from script code: the caller's code stands at the call's argument expressions, and each read
//   evaluates the next one, in the caller's frame, into the local;
// - with a ready parameter block (ProcessEvent): each read takes the function's next parameter
//   property and copies its value from the block into the local.
// A read writes only a value of the parameter's own type; when the parameter is not of the asked
// kind, or the code has no argument left, the local keeps its value. Finish() ends the reads.
struct FFrame
{
    // A frame for a call of Function on InObject over a parameter block, or over the caller's code
    // when Code is given (then InPreviousFrame is the caller, whose locals the arguments may read).
    FFrame(UObject* InObject, UFunction* InNode, void* InParms, FFrame* InPreviousFrame = nullptr,
           FScriptCodeReader* InCode = nullptr);
    // A frame that runs script code on InObject, with locals laid out by InLocalsStruct.
    FFrame(UObject* InObject, const UStruct* InLocalsStruct, void* InLocals, FScriptCodeReader* InCode);

    FFrame(const FFrame&) = delete;
    FFrame& operator=(const FFrame&) = delete;

    bool HasCode() const { return Code != nullptr; }

    // Reads the next argument into Result, a local of TProperty's native type.
    template <typename TProperty> void StepCompiledIn(void* Result)
    {
        StepCompiledIn(Result, TProperty::StaticCastFlags);
    }
    void StepCompiledIn(void* Result, EFieldCastFlags ExpectedKind);

    // After the last read: from code, steps over the end-of-arguments token (and any arguments left);
    // over a parameter block, nothing.
    void Finish();

    // Evaluates this frame's next expression into Result, a value of ResultProperty's type; with no
    // ResultProperty the value is dropped. An expression of another type than ResultProperty's is a
    // fault of the code: nothing is written and reading stops. True when a value was written.
    bool Step(void* Result, const FProperty* ResultProperty);

    // The function being called; null for a frame that runs script code.
    UFunction* Node = nullptr;
    UObject* Object = nullptr;
    // The parameter block, or the locals of a frame that runs code.
    uint8* Locals = nullptr;
    const UStruct* LocalsStruct = nullptr;
    FFrame* PreviousFrame = nullptr;
    // The next parameter to read.
    FProperty* PropertyChainForCompiledIn = nullptr;
    // The code being read; null for a call over a parameter block.
    FScriptCodeReader* Code = nullptr;
    bool bArgumentsFinished = false;
};
