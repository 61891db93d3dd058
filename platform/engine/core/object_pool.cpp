#include "platform/engine/core/object_pool.h"

#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_USES_HEAP 1
#endif
#endif

namespace engine::ObjectPool {
namespace {

constexpr size_t STEP = 16;  // also the alignment of every block
constexpr size_t LARGEST = 512;
constexpr size_t CLASSES = LARGEST / STEP;
constexpr size_t CHUNK_BYTES = 64 * 1024;

static_assert(STEP >= alignof(std::max_align_t), "pool blocks must suit any ordinary object");

// The link lives inside the freed block itself, so the list needs no memory of its own.
struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* cursor = nullptr;  // the unused tail of the newest chunk
  char* end = nullptr;
};

struct Pools {
  SizeClass classes[CLASSES];
  std::vector<void*> chunks;  // kept for the whole run
  size_t inUse = 0;
};

Pools& State() {
  static Pools* pools = new Pools();  // never destroyed: objects may be freed during exit
  return *pools;
}

[[maybe_unused]] size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / STEP; }

}  // namespace

void* Allocate(size_t size) {
  Pools& p = State();
#ifndef ENGINE_POOL_USES_HEAP
  if (size <= LARGEST) {
    const size_t blockBytes = (ClassOf(size) + 1) * STEP;
    SizeClass& c = p.classes[ClassOf(size)];
    void* block = nullptr;
    if (c.free) {
      block = c.free;
      c.free = c.free->next;
    } else {
      // Both start as null, so a class's first request also lands here.
      if (c.cursor == c.end) {
        char* chunk = static_cast<char*>(::operator new(CHUNK_BYTES));
        p.chunks.push_back(chunk);
        c.cursor = chunk;
        // Rounded down to whole blocks so that cursor meets end exactly: 48-byte blocks fit 1365
        // times, leaving 16 bytes unused.
        c.end = chunk + (CHUNK_BYTES / blockBytes) * blockBytes;
      }
      block = c.cursor;
      c.cursor += blockBytes;
    }
    ++p.inUse;
    return block;
  }
#endif
  void* block = ::operator new(size);
  ++p.inUse;
  return block;
}

void Free(void* block, size_t size) {
  if (!block) return;
  Pools& p = State();
  --p.inUse;
#ifndef ENGINE_POOL_USES_HEAP
  if (size <= LARGEST) {
    SizeClass& c = p.classes[ClassOf(size)];
    auto* f = static_cast<FreeBlock*>(block);
    f->next = c.free;
    c.free = f;
    return;
  }
#endif
  ::operator delete(block, size);
}

size_t BlocksInUse() { return State().inUse; }

}  // namespace engine::ObjectPool
