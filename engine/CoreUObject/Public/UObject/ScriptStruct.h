#pragma once

#include "UObject/Class.h"

#include <new>

enum class EStructFlags : uint32
{
    None = 0,
    // Declared in native code: its operations come from its native-operations object.
    Native = 1u << 0,
    Atomic = 1u << 1,
    Immutable = 1u << 2,
    HasInstancedReference = 1u << 3,
};
ENUM_CLASS_FLAGS(EStructFlags)

inline constexpr EStructFlags STRUCT_NoFlags = EStructFlags::None;
inline constexpr EStructFlags STRUCT_Native = EStructFlags::Native;
inline constexpr EStructFlags STRUCT_Atomic = EStructFlags::Atomic;
inline constexpr EStructFlags STRUCT_Immutable = EStructFlags::Immutable;
inline constexpr EStructFlags STRUCT_HasInstancedReference = EStructFlags::HasInstancedReference;

// A reflected structure.
class UScriptStruct : public UStruct
{
    DECLARE_ENGINE_CLASS(UScriptStruct, UStruct)

public:
    // The native operations of a structure type: its size and alignment, construction with and
    // without value initialisation, destruction and copy. The engine owns each such object.
    class ICppStructOps
    {
    public:
        ICppStructOps(int32 InSize, int32 InAlignment) : Size(InSize), Alignment(InAlignment) {}
        virtual ~ICppStructOps() = default;

        int32 GetSize() const { return Size; }
        int32 GetAlignment() const { return Alignment; }

        // T(): members without an initialiser are zeroed.
        virtual void Construct(void* Dest) const = 0;
        // new T: only what T's default constructor writes is written.
        virtual void ConstructWithoutValueInit(void* Dest) const = 0;
        virtual void Destruct(void* Dest) const = 0;
        // Copies a run of Count values, value by value; a run of 0 copies nothing.
        virtual void Copy(void* Dest, const void* Src, int32 Count) const = 0;

    private:
        int32 Size;
        int32 Alignment;
    };

    template <typename CppStruct> class TCppStructOps final : public ICppStructOps
    {
    public:
        TCppStructOps() : ICppStructOps(int32(sizeof(CppStruct)), int32(alignof(CppStruct))) {}

        void Construct(void* Dest) const override { new (Dest) CppStruct(); }
        void ConstructWithoutValueInit(void* Dest) const override { new (Dest) CppStruct; }
        void Destruct(void* Dest) const override { static_cast<CppStruct*>(Dest)->~CppStruct(); }
        void Copy(void* Dest, const void* Src, int32 Count) const override
        {
            for (int32 Index = 0; Index < Count; ++Index)
            {
                static_cast<CppStruct*>(Dest)[Index] = static_cast<const CppStruct*>(Src)[Index];
            }
        }
    };

    // The native-operations factory a structure's registration names; the engine owns the result.
    template <typename CppStruct> static ICppStructOps* CreateCppStructOps()
    {
        return new TCppStructOps<CppStruct>();
    }

    UScriptStruct() = default;

    ICppStructOps* GetCppStructOps() const { return CppStructOps; }
    // Takes the operations object (not owned) and the native size and alignment from it.
    void SetCppStructOps(ICppStructOps* Ops);

    bool HasAnyStructFlags(EStructFlags Flags) const { return EnumHasAnyFlags(StructFlags, Flags); }

    // With native operations: construct with value initialisation, destroy, copy. Without: the
    // property-by-property versions.
    void InitializeStruct(void* Dest, int32 ArrayDim = 1) const override;
    void DestroyStruct(void* Dest, int32 ArrayDim = 1) const override;
    void CopyStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const override;
    void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const
    {
        CopyStruct(Dest, Src, ArrayDim);
    }

    EStructFlags StructFlags = STRUCT_NoFlags;

private:
    ICppStructOps* CppStructOps = nullptr;
};
