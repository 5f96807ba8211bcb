#pragma once

#include <cstddef>

// The unit in which memory moves between the caches and the core. What one frame reads of an
// object costs a line per line touched, however few bytes of it are used, so the members read
// together are laid out on as few lines as can hold them.
inline constexpr size_t CacheLineBytes = 64;

// Whether the bytes [Offset, Offset + Size) of an object that starts on a cache line all lie on
// its line Line (0 for the first).
constexpr bool LiesOnCacheLine(const size_t Offset, const size_t Size, const size_t Line)
{
    return Size > 0 && Offset / CacheLineBytes == Line && (Offset + Size - 1) / CacheLineBytes == Line;
}

// Fails the build unless Member of Type lies on cache line Line of an object that starts on a
// line. For members a frame reads; placed where Member is accessible (a member function body for
// a private one). offsetof is well defined for the single-inheritance classes it is used on.
#define STATIC_ASSERT_ON_CACHE_LINE(Type, Member, Line)                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(   \
        LiesOnCacheLine(offsetof(Type, Member), sizeof(Type::Member), Line),                                 \
        #Type "::" #Member " is not on cache line " #Line);                                                  \
    _Pragma("GCC diagnostic pop")
