// The collision pass written step by step as the game's rules state it: a
// doubly linked boundary list kept sorted by insertion, a recursive walk, the
// pair test with the world boxes recomputed and a real square root. Slow on
// purpose; the fast pass must reproduce its flags and partners exactly.
#pragma once

#include <vector>

#include "game/balls/ball.h"

namespace reference
{

void TestAllPairs(const std::vector<CBall_Object*>& list);
void CollisionPass(const std::vector<CBall_Object*>& list, int axis, int nextAxis, bool bruteForce);

// Keys of the boundary list after inserting (key, later-is-higher) pairs in
// order with the quadratic insertion: for checking the fast sort.
struct Boundary
{
    int key;
    int insertion;
};
std::vector<Boundary> InsertSorted(const std::vector<int>& keys);

} // namespace reference
