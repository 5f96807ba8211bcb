#pragma once

#include "UObject/Class.h"

// Flags of a reflected function. The engine stores exactly the flags a record gives.
enum class EFunctionFlags : uint32
{
    None = 0,
    // Cannot be overridden.
    Final = 1u << 0,
    // Implemented by a native entry.
    Native = 1u << 1,
    Static = 1u << 2,
    Public = 1u << 3,
    Protected = 1u << 4,
    Private = 1u << 5,
    // Shown in Blueprint as a node with execution pins, unless also pure.
    BlueprintCallable = 1u << 6,
    // Shown in Blueprint as a node without execution pins.
    BlueprintPure = 1u << 7,
    BlueprintEvent = 1u << 8,
    // Takes or returns a value of a structure that has default values for unconnected pins.
    HasDefaults = 1u << 9,
    HasOutParms = 1u << 10,
    Const = 1u << 11,
    Event = 1u << 12,
    Net = 1u << 13,
    Exec = 1u << 14,
    EditorOnly = 1u << 15,
    Delegate = 1u << 16,
    MulticastDelegate = 1u << 17,
    RequiredAPI = 1u << 18,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

inline constexpr EFunctionFlags FUNC_None = EFunctionFlags::None;
inline constexpr EFunctionFlags FUNC_Final = EFunctionFlags::Final;
inline constexpr EFunctionFlags FUNC_Native = EFunctionFlags::Native;
inline constexpr EFunctionFlags FUNC_Static = EFunctionFlags::Static;
inline constexpr EFunctionFlags FUNC_Public = EFunctionFlags::Public;
inline constexpr EFunctionFlags FUNC_Protected = EFunctionFlags::Protected;
inline constexpr EFunctionFlags FUNC_Private = EFunctionFlags::Private;
inline constexpr EFunctionFlags FUNC_BlueprintCallable = EFunctionFlags::BlueprintCallable;
inline constexpr EFunctionFlags FUNC_BlueprintPure = EFunctionFlags::BlueprintPure;
inline constexpr EFunctionFlags FUNC_BlueprintEvent = EFunctionFlags::BlueprintEvent;
inline constexpr EFunctionFlags FUNC_HasDefaults = EFunctionFlags::HasDefaults;
inline constexpr EFunctionFlags FUNC_HasOutParms = EFunctionFlags::HasOutParms;
inline constexpr EFunctionFlags FUNC_Const = EFunctionFlags::Const;
inline constexpr EFunctionFlags FUNC_Event = EFunctionFlags::Event;
inline constexpr EFunctionFlags FUNC_Net = EFunctionFlags::Net;
inline constexpr EFunctionFlags FUNC_Exec = EFunctionFlags::Exec;
inline constexpr EFunctionFlags FUNC_EditorOnly = EFunctionFlags::EditorOnly;
inline constexpr EFunctionFlags FUNC_Delegate = EFunctionFlags::Delegate;
inline constexpr EFunctionFlags FUNC_MulticastDelegate = EFunctionFlags::MulticastDelegate;
inline constexpr EFunctionFlags FUNC_RequiredAPI = EFunctionFlags::RequiredAPI;

// A reflected function: its parameters are its properties, in order, laid out in a parameter
// block; a call reaches its native entry, bound by name from the natives table of its class.
class UFunction : public UStruct
{
    DECLARE_ENGINE_CLASS(UFunction, UStruct)

public:
    UFunction() = default;

    // The class the function belongs to (its outer), or null.
    UClass* GetOuterUClass() const;
    UFunction* GetSuperFunction() const { return static_cast<UFunction*>(GetSuperStruct()); }

    bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return EnumHasAnyFlags(FunctionFlags, Flags); }
    bool HasAllFunctionFlags(EFunctionFlags Flags) const { return EnumHasAllFlags(FunctionFlags, Flags); }

    // The parameter flagged as the return value, or null.
    FProperty* GetReturnProperty() const;

    // Places the parameters one after another in order, each at its alignment, and sets the block's
    // size (rounded up to its alignment), NumParms and ReturnValueOffset.
    void LayOutParameters();

    // Takes the native entry stored in the outer class under this function's name; false, and
    // unbound, when there is none.
    bool Bind();
    void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
    FNativeFuncPtr GetNativeFunc() const { return Func; }

    // Calls the native entry: Obj is the object called on, Result the result slot. Nothing happens
    // when the function is unbound.
    void Invoke(UObject* Obj, FFrame& Stack, void* Result) const
    {
        if (Func)
        {
            Func(Obj, Stack, Result);
        }
    }

    EFunctionFlags FunctionFlags = FUNC_None;
    int32 NumParms = 0;
    int32 ParmsSize = 0;
    // Offset of the return value in the parameter block, or INDEX_NONE.
    int32 ReturnValueOffset = INDEX_NONE;
    // Network identifiers.
    uint16 RPCId = 0;
    uint16 RPCResponseId = 0;

private:
    FNativeFuncPtr Func = nullptr;
};
