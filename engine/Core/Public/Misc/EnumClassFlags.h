/*
 * Gives a chosen enum class its bitwise operators through a macro, and offers two templates that
 * test one set of flags against another. A scoped enum has no bitwise operators of its own, so
 * each operation casts to the underlying integer type, works there and, in the operators, casts
 * back. The macro is expanded at namespace scope, after the enum is defined; the two tests cast
 * for themselves and work without it.
 */
#pragma once

#include <type_traits>

// Bitwise operators for an enum class used as a set of flags, so that a flag of the wrong
// set does not compile.
#define ENUM_CLASS_FLAGS(Enum)                                                                               \
    inline constexpr Enum operator|(Enum A, Enum B)                                                          \
    {                                                                                                        \
        return static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(A) |                              \
                                 static_cast<std::underlying_type_t<Enum>>(B));                              \
    }                                                                                                        \
    inline constexpr Enum operator&(Enum A, Enum B)                                                          \
    {                                                                                                        \
        return static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(A) &                              \
                                 static_cast<std::underlying_type_t<Enum>>(B));                              \
    }                                                                                                        \
    inline constexpr Enum operator~(Enum A)                                                                  \
    {                                                                                                        \
        return static_cast<Enum>(~static_cast<std::underlying_type_t<Enum>>(A));                             \
    }                                                                                                        \
    inline constexpr Enum& operator|=(Enum& A, Enum B)                                                       \
    {                                                                                                        \
        return A = A | B;                                                                                    \
    }                                                                                                        \
    inline constexpr Enum& operator&=(Enum& A, Enum B)                                                       \
    {                                                                                                        \
        return A = A & B;                                                                                    \
    }

// True when the two sets share at least one bit. With Flags 0b101, a Contains of 0b110 gives true
// and 0b010 gives false. An empty Contains gives false whatever Flags holds.
template <typename Enum> constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)
{
    return (static_cast<std::underlying_type_t<Enum>>(Flags) &
            static_cast<std::underlying_type_t<Enum>>(Contains)) != 0;
}

// True when no bit of Contains is absent from Flags. With Flags 0b101 and Contains 0b110 the mask
// leaves 0b100, which is not 0b110, so the result is false where EnumHasAnyFlags gives true. An
// empty Contains gives true, again unlike EnumHasAnyFlags.
template <typename Enum> constexpr bool EnumHasAllFlags(Enum Flags, Enum Contains)
{
    using T = std::underlying_type_t<Enum>;
    return (static_cast<T>(Flags) & static_cast<T>(Contains)) == static_cast<T>(Contains);
}
