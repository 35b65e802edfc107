#pragma once
// The faces Bullet clips a box's contact patch with. Working them out is a
// convex hull and a containment search, about a million instructions a box,
// and a rag doll brings the same few box sizes back at every fall; so each
// size's faces are worked out once and copied into later boxes of that size.
// A copy holds exactly the numbers a fresh computation gives.
#include <btBulletCollisionCommon.h>

namespace pl::physics {

// Gives `box` (its size and margin already set) its polyhedral features.
void GiveBoxFaces(btBoxShape& box);

// Sizes whose faces are kept (for tests).
size_t KeptBoxFaceSizes();

}  // namespace pl::physics
