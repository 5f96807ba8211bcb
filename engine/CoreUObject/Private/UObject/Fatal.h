#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the process for a broken invariant of the object system, which nothing could recover from.
[[noreturn]] inline void Fatal(const char* Message)
{
    std::fprintf(stderr, "fatal: %s\n", Message);
    std::abort();
}
