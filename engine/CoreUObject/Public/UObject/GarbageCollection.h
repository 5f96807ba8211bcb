#pragma once

#include "CoreTypes.h"

// Frees every object flagged as garbage, and every object inside one. All objects of the batch
// are flagged and see BeginDestroy before the first destructor runs; deeper objects are freed
// before their outers. Returns how many objects were freed. When the process exits every object
// left is freed this way, without BeginDestroy: the whole graph goes at once.
int32 CollectGarbage();
