// ObjectPool: where game objects and components live in memory. Blocks come from pools by
// size class (16-byte steps up to 512 bytes), so the components of one type sit side by side
// and the frame loop walks memory in order instead of jumping across the heap. Larger
// objects and over-aligned ones use the heap. Freed blocks are kept for the next object of
// their class; chunks are never returned (a game keeps a steady set of objects).
// The engine runs on one thread; so does the pool. Sanitizer builds use the heap for every
// block, so use-after-free and leaks stay visible per object.
#pragma once
#include <cstddef>

namespace engine::ObjectPool {

/// A block of at least `size` bytes, aligned for any ordinary object.
[[nodiscard]] void* Allocate(size_t size);
/// Gives back a block from Allocate(size), with the same size.
void Free(void* block, size_t size);
/// Blocks handed out and not yet given back (all size classes, heap ones included).
[[nodiscard]] size_t BlocksInUse();

}  // namespace engine::ObjectPool
