#pragma once

// ENGINE_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer (g++ or clang), else 0. The
// engine's own allocators mark the memory they hold but have not handed out, so that the
// sanitizer still reports a use of it.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ENGINE_ADDRESS_SANITIZER
#define ENGINE_ADDRESS_SANITIZER 0
#endif

#if ENGINE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define ENGINE_POISON_MEMORY(Address, Size) ASAN_POISON_MEMORY_REGION(Address, Size)
#define ENGINE_UNPOISON_MEMORY(Address, Size) ASAN_UNPOISON_MEMORY_REGION(Address, Size)
#else
#define ENGINE_POISON_MEMORY(Address, Size) ((void)(Address), (void)(Size))
#define ENGINE_UNPOISON_MEMORY(Address, Size) ((void)(Address), (void)(Size))
#endif
