#pragma once

#include "UObject/Property.h"

#include <cmath>
#include <limits>
#include <type_traits>

class UEnum;

// A number. Values can be read and written as integers or as doubles whatever the native type, so
// that a host can set any numeric property from text; a floating-point value is converted to an
// integer type by truncation, NaN as 0 and out-of-range values at the nearest end of the range.
class FNumericProperty : public FProperty
{
    DECLARE_FIELD(FNumericProperty, NumericProperty, FProperty)

public:
    using FProperty::FProperty;

    virtual bool IsFloatingPoint() const = 0;
    bool IsInteger() const { return !IsFloatingPoint(); }
    // The enumeration a byte names, or null.
    virtual UEnum* GetIntPropertyEnum() const { return nullptr; }

    virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
    virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
    virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
    virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
};

template <typename TCppType> class TProperty_Numeric : public TProperty<TCppType, FNumericProperty>
{
public:
    using TProperty<TCppType, FNumericProperty>::TProperty;
    using Typed = TProperty<TCppType, FNumericProperty>;

    bool IsFloatingPoint() const override { return std::is_floating_point_v<TCppType>; }

    void SetIntPropertyValue(void* Data, int64 Value) const override
    {
        Typed::SetPropertyValue(Data, static_cast<TCppType>(Value));
    }
    void SetFloatingPointPropertyValue(void* Data, double Value) const override
    {
        Typed::SetPropertyValue(Data, FromDouble(Value));
    }
    int64 GetSignedIntPropertyValue(const void* Data) const override
    {
        const TCppType Value = Typed::GetPropertyValue(Data);
        if constexpr (std::is_floating_point_v<TCppType>)
        {
            return ClampToInteger<int64>(double(Value));
        }
        else
        {
            return static_cast<int64>(Value);
        }
    }
    double GetFloatingPointPropertyValue(const void* Data) const override
    {
        return static_cast<double>(Typed::GetPropertyValue(Data));
    }

private:
    static TCppType FromDouble(double Value)
    {
        if constexpr (std::is_floating_point_v<TCppType>)
        {
            // A float property rounds to single precision here.
            return static_cast<TCppType>(Value);
        }
        else
        {
            return ClampToInteger<TCppType>(Value);
        }
    }

    template <typename TInt> static TInt ClampToInteger(double Value)
    {
        if (std::isnan(Value))
        {
            return 0;
        }
        // Compared against the limits as doubles; the upper one is exclusive, as the largest
        // integer may not be representable.
        const double Low = double(std::numeric_limits<TInt>::min());
        const double High = double(std::numeric_limits<TInt>::max());
        if (Value <= Low)
        {
            return std::numeric_limits<TInt>::min();
        }
        if (Value >= High)
        {
            return std::numeric_limits<TInt>::max();
        }
        return static_cast<TInt>(Value);
    }
};

// Single precision.
class FFloatProperty : public TProperty_Numeric<float>
{
    DECLARE_FIELD(FFloatProperty, FloatProperty, TProperty_Numeric<float>)

public:
    using TProperty_Numeric<float>::TProperty_Numeric;
};

class FDoubleProperty : public TProperty_Numeric<double>
{
    DECLARE_FIELD(FDoubleProperty, DoubleProperty, TProperty_Numeric<double>)

public:
    using TProperty_Numeric<double>::TProperty_Numeric;
};

// 32-bit signed integer.
class FIntProperty : public TProperty_Numeric<int32>
{
    DECLARE_FIELD(FIntProperty, IntProperty, TProperty_Numeric<int32>)

public:
    using TProperty_Numeric<int32>::TProperty_Numeric;
};

// One byte, optionally carrying an enumeration (the value of a TEnumAsByte). Any byte can be
// stored, also one that names no enumerator.
class FByteProperty : public TProperty_Numeric<uint8>
{
    DECLARE_FIELD(FByteProperty, ByteProperty, TProperty_Numeric<uint8>)

public:
    explicit FByteProperty(const FPropertyInit& Init, UEnum* InEnum = nullptr)
        : TProperty_Numeric<uint8>(Init), Enum(InEnum)
    {
    }

    UEnum* GetIntPropertyEnum() const override { return Enum; }

    UEnum* Enum;
};
