#pragma once

#include "Containers/Map.h"
#include "UObject/Property.h"

#include <new>

// What the engine can do with a TMap<K, V> without knowing K and V. A record points to the table
// of its key and value types, TMapPropertyOps<K, V>::Ops. Pairs are numbered in the map's order.
struct FScriptMapOps
{
    int32 Size;
    int32 Alignment;
    int32 KeySize;
    int32 ValueSize;
    void (*Construct)(void* Map);
    void (*Destruct)(void* Map);
    // Dest becomes a copy of Src: the same pairs in the same order.
    void (*Copy)(void* Dest, const void* Src);
    int32 (*Num)(const void* Map);
    void (*Empty)(void* Map);
    // Adds the pair, or replaces the value of an existing key.
    void (*Add)(void* Map, const void* Key, const void* Value);
    // The key or value of pair Index, or null outside the map.
    const void* (*GetKey)(const void* Map, int32 Index);
    void* (*GetValue)(void* Map, int32 Index);
};

template <typename KeyType, typename ValueType> struct TMapPropertyOps
{
    using MapType = TMap<KeyType, ValueType>;

    static bool IsValidIndex(const MapType& Map, int32 Index) { return Index >= 0 && Index < Map.Num(); }

    static constexpr FScriptMapOps Ops{
        int32(sizeof(MapType)),
        int32(alignof(MapType)),
        int32(sizeof(KeyType)),
        int32(sizeof(ValueType)),
        [](void* Map) { new (Map) MapType(); },
        [](void* Map) { static_cast<MapType*>(Map)->~MapType(); },
        [](void* Dest, const void* Src) { *static_cast<MapType*>(Dest) = *static_cast<const MapType*>(Src); },
        [](const void* Map) { return static_cast<const MapType*>(Map)->Num(); },
        [](void* Map) { static_cast<MapType*>(Map)->Empty(); },
        [](void* Map, const void* Key, const void* Value)
        {
            static_cast<MapType*>(Map)->Add(*static_cast<const KeyType*>(Key),
                                            *static_cast<const ValueType*>(Value));
        },
        [](const void* Map, int32 Index) -> const void*
        {
            const MapType& Typed = *static_cast<const MapType*>(Map);
            return IsValidIndex(Typed, Index) ? &(Typed.begin() + Index)->Key : nullptr;
        },
        [](void* Map, int32 Index) -> void*
        {
            MapType& Typed = *static_cast<MapType*>(Map);
            return IsValidIndex(Typed, Index) ? &(Typed.begin() + Index)->Value : nullptr;
        },
    };
};

// A TMap from values of the key property's type to values of the value property's type.
class FMapProperty : public FProperty
{
    DECLARE_FIELD(FMapProperty, MapProperty, FProperty)

public:
    FMapProperty(const FPropertyInit& Init, const FScriptMapOps* InOps);
    ~FMapProperty() override;

    // The key and value properties, owned from now on. Their offsets are unused.
    void SetKeyValue(FProperty* InKeyProp, FProperty* InValueProp);

    bool SameType(const FProperty* Other) const override;

    FProperty* KeyProp = nullptr;
    FProperty* ValueProp = nullptr;
    const FScriptMapOps* Ops;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
};

// Reads and fills one map value through its property.
class FScriptMapHelper
{
public:
    FScriptMapHelper(const FMapProperty* InProperty, void* InMap) : Property(InProperty), Map(InMap) {}

    int32 Num() const { return Property->Ops ? Property->Ops->Num(Map) : 0; }
    const uint8* GetKeyPtr(int32 Index) const
    {
        return Property->Ops ? static_cast<const uint8*>(Property->Ops->GetKey(Map, Index)) : nullptr;
    }
    uint8* GetValuePtr(int32 Index) const
    {
        return Property->Ops ? static_cast<uint8*>(Property->Ops->GetValue(Map, Index)) : nullptr;
    }
    void AddPair(const void* Key, const void* Value) const
    {
        if (Property->Ops)
        {
            Property->Ops->Add(Map, Key, Value);
        }
    }
    void EmptyValues() const
    {
        if (Property->Ops)
        {
            Property->Ops->Empty(Map);
        }
    }

private:
    const FMapProperty* Property;
    void* Map;
};
