/*
 * Describes a reflected property as one 64-bit set: where it can be edited, how graphs may use it,
 * its role as a function parameter and its native access. FPropertyInit carries the set into
 * FProperty, where HasAnyPropertyFlags and HasAllPropertyFlags query it. No bit contains another,
 * so a record has to list each flag that applies.
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

// Flags of a reflected property. The engine stores exactly the flags a record gives and never
// adds any of its own, so what a module declares is what reflection reports.
enum class EPropertyFlags : uint64
{
    None = 0,
    // Editable in the editor, on class defaults and on instances.
    Edit = 1ull << 0,
    // Readable (and, unless read-only, writable) in Blueprint graphs.
    BlueprintVisible = 1ull << 1,
    // Narrows BlueprintVisible instead of replacing it: a property that graphs may read but not
    // write has both, 0x2 | 0x4 = 0x6, so a test for writable must look at both bits.
    BlueprintReadOnly = 1ull << 2,
    // A parameter of a function.
    Parm = 1ull << 3,
    OutParm = 1ull << 4,
    // Does not include Parm or OutParm: a parameter with all three roles has 0x8 | 0x10 | 0x20 =
    // 0x38.
    ReturnParm = 1ull << 5,
    ReferenceParm = 1ull << 6,
    ConstParm = 1ull << 7,
    // An object reference that owns the object it names.
    InstancedReference = 1ull << 8,
    ExportObject = 1ull << 9,
    EditFixedSize = 1ull << 10,
    EditConst = 1ull << 11,
    DisableEditOnTemplate = 1ull << 12,
    DisableEditOnInstance = 1ull << 13,
    Transient = 1ull << 14,
    Config = 1ull << 15,
    GlobalConfig = 1ull << 16,
    SaveGame = 1ull << 17,
    Net = 1ull << 18,
    RepNotify = 1ull << 19,
    Interp = 1ull << 20,
    NoClear = 1ull << 21,
    Deprecated = 1ull << 22,
    EditorOnly = 1ull << 23,
    ExposeOnSpawn = 1ull << 24,
    AdvancedDisplay = 1ull << 25,
    SimpleDisplay = 1ull << 26,
    BlueprintAssignable = 1ull << 27,
    // Bits 29 to 39 are unused, so a new flag fits there without moving others. The values are
    // compiled into each module that uses them, so after a renumbering a module that was not
    // rebuilt would have its flags misread.
    BlueprintCallable = 1ull << 28,
    // The member's access in native code.
    NativeAccessSpecifierPublic = 1ull << 40,
    // The shift needs a 64-bit one, and the set must stay in 64 bits: cut to 32, all three access
    // flags become 0.
    NativeAccessSpecifierProtected = 1ull << 41,
    NativeAccessSpecifierPrivate = 1ull << 42,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

inline constexpr EPropertyFlags CPF_None = EPropertyFlags::None;
inline constexpr EPropertyFlags CPF_Edit = EPropertyFlags::Edit;
inline constexpr EPropertyFlags CPF_BlueprintVisible = EPropertyFlags::BlueprintVisible;
inline constexpr EPropertyFlags CPF_BlueprintReadOnly = EPropertyFlags::BlueprintReadOnly;
inline constexpr EPropertyFlags CPF_Parm = EPropertyFlags::Parm;
inline constexpr EPropertyFlags CPF_OutParm = EPropertyFlags::OutParm;
// For a parameter holding only CPF_Parm, asking for CPF_Parm | CPF_ReturnParm succeeds with
// HasAnyPropertyFlags and fails with HasAllPropertyFlags.
inline constexpr EPropertyFlags CPF_ReturnParm = EPropertyFlags::ReturnParm;
inline constexpr EPropertyFlags CPF_ReferenceParm = EPropertyFlags::ReferenceParm;
inline constexpr EPropertyFlags CPF_ConstParm = EPropertyFlags::ConstParm;
inline constexpr EPropertyFlags CPF_InstancedReference = EPropertyFlags::InstancedReference;
inline constexpr EPropertyFlags CPF_ExportObject = EPropertyFlags::ExportObject;
inline constexpr EPropertyFlags CPF_EditFixedSize = EPropertyFlags::EditFixedSize;
inline constexpr EPropertyFlags CPF_EditConst = EPropertyFlags::EditConst;
inline constexpr EPropertyFlags CPF_DisableEditOnTemplate = EPropertyFlags::DisableEditOnTemplate;
inline constexpr EPropertyFlags CPF_DisableEditOnInstance = EPropertyFlags::DisableEditOnInstance;
inline constexpr EPropertyFlags CPF_Transient = EPropertyFlags::Transient;
inline constexpr EPropertyFlags CPF_Config = EPropertyFlags::Config;
inline constexpr EPropertyFlags CPF_GlobalConfig = EPropertyFlags::GlobalConfig;
inline constexpr EPropertyFlags CPF_SaveGame = EPropertyFlags::SaveGame;
inline constexpr EPropertyFlags CPF_Net = EPropertyFlags::Net;
inline constexpr EPropertyFlags CPF_RepNotify = EPropertyFlags::RepNotify;
inline constexpr EPropertyFlags CPF_Interp = EPropertyFlags::Interp;
inline constexpr EPropertyFlags CPF_NoClear = EPropertyFlags::NoClear;
inline constexpr EPropertyFlags CPF_Deprecated = EPropertyFlags::Deprecated;
inline constexpr EPropertyFlags CPF_EditorOnly = EPropertyFlags::EditorOnly;
inline constexpr EPropertyFlags CPF_ExposeOnSpawn = EPropertyFlags::ExposeOnSpawn;
inline constexpr EPropertyFlags CPF_AdvancedDisplay = EPropertyFlags::AdvancedDisplay;
inline constexpr EPropertyFlags CPF_SimpleDisplay = EPropertyFlags::SimpleDisplay;
inline constexpr EPropertyFlags CPF_BlueprintAssignable = EPropertyFlags::BlueprintAssignable;
inline constexpr EPropertyFlags CPF_BlueprintCallable = EPropertyFlags::BlueprintCallable;
inline constexpr EPropertyFlags CPF_NativeAccessSpecifierPublic = EPropertyFlags::NativeAccessSpecifierPublic;
inline constexpr EPropertyFlags CPF_NativeAccessSpecifierProtected =
    EPropertyFlags::NativeAccessSpecifierProtected;
// These constants are written by hand, so a new enumerator needs its own line here.
inline constexpr EPropertyFlags CPF_NativeAccessSpecifierPrivate =
    EPropertyFlags::NativeAccessSpecifierPrivate;
