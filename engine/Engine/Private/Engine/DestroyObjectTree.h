#pragma once

class UObject;

// Flags Object and everything inside it for destruction, taking each component out of the
// framework first (unregistered, detached, out of its owner's lists) so that nothing of the
// tree ticks or is reached again. bPromoteChildren applies to Object itself when it is a scene
// component. Garbage collection frees the tree later.
void DestroyObjectTree(UObject* Object, bool bPromoteChildren);
