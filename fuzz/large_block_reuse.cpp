// Large heap blocks kept for the next request of about the same size, linked into every harness:
// their libraries allocate such blocks by the dozen per input (FFmpeg's codec contexts and frame
// pools, FreeType's glyph zones and hinting stacks, Assimp's 16 MB OBJ read buffer).
//
// AddressSanitizer serves every block of 128 KB or more from a mapping of its own and unmaps it
// once its quarantine lets it go, so each such block costs one page fault per 4 KB page on its
// first writes. On the virtual machines the fuzzers run on, a page fault takes about 100 µs:
// those faults were most of an input's time. This file puts itself in front of the sanitizer's
// malloc, calloc, posix_memalign, realloc and free (its interceptors are weak symbols, and call
// on into them). A large block is allocated with room for its size class (up to an eighth more:
// sizes taken from a mutated file vary from input to input), freed here it is kept, and handed
// out again for the next request of its class and alignment.
//
// What the sanitizer checks stays checked. A kept block is poisoned, so a use after its free is
// reported (as a use after poisoning), and a second free or a realloc of it reaches the
// sanitizer, which reports it. The room past a block's requested size is poisoned too, so an
// overflow is reported there as it would be in the sanitizer's redzone, which follows. The leak
// checker sees the blocks handed out only through the pointers the program holds (the table of
// them stores them disguised), and the kept blocks, which it scans, hold no stale pointers that
// could hide a leak: they are cleared before each leak check.
//
// The code here runs inside the allocator: it is built without instrumentation (fuzz/
// CMakeLists.txt), allocates nothing and takes a spin lock, as any thread may free. The
// interceptor names, and the leak checker asking __lsan_is_turned_off() at the start of every
// check, are those of clang 14's runtime, the one `make fuzz` installs, and of GCC 12's.
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
void* __interceptor_malloc(size_t size);
void* __interceptor_calloc(size_t count, size_t size);
void* __interceptor_realloc(void* block, size_t size);
int __interceptor_posix_memalign(void** block, size_t alignment, size_t size);
void __interceptor_free(void* block);
}

namespace {

// The sanitizer's own limit between its size classes and the blocks it maps one by one.
constexpr size_t LARGE_BLOCK = size_t(128) << 10;
// Eight classes between two powers of two.
constexpr int CLASS_STEPS_LOG = 3;
constexpr size_t MAX_KEPT_BLOCKS = 32;
constexpr size_t MAX_KEPT_BYTES = size_t(128) << 20;
// Blocks handed out and not yet freed: far more than the harnesses hold at once.
constexpr size_t IN_USE_SLOTS = size_t(1) << 14;
// malloc's alignment, the key of blocks from malloc and calloc.
constexpr size_t MALLOC_ALIGNMENT = 16;
// A block handed out is noted as its address with these bits flipped: the leak checker, which
// looks for pointers to blocks in all memory, must not count the table as holding them.
constexpr uintptr_t DISGUISE = ~uintptr_t(0);

struct Block {
    void* start;
    size_t capacity;
    size_t alignment;
    bool dirty;  // may hold what its last user left: pointers among it
};

struct NotedBlock {
    uintptr_t disguised;  // 0: free slot
    size_t capacity;
    size_t alignment;
};

std::atomic_flag lock = ATOMIC_FLAG_INIT;
Block kept[MAX_KEPT_BLOCKS];
// Read without the lock by every free, to pass by when nothing is kept (before the sanitizer
// has its shadow memory, too).
std::atomic<size_t> kept_count{0};
size_t kept_bytes = 0;
NotedBlock in_use[IN_USE_SLOTS];

class SpinLock {
public:
    SpinLock()
    {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~SpinLock() { lock.clear(std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;
};

// The size rounded up to its class: a multiple of an eighth of its highest power of two.
size_t capacity_for(size_t size)
{
    const size_t step = (size_t(1) << (63 - __builtin_clzll(size))) >> CLASS_STEPS_LOG;
    return (size + step - 1) / step * step;
}

char* end_of(void* start, size_t size) { return static_cast<char*>(start) + size; }

// ---- The blocks handed out ----

size_t slot_of(uintptr_t disguised)
{
    return size_t((disguised >> 4) * 0x9e3779b97f4a7c15ull) & (IN_USE_SLOTS - 1);
}

// False when the table is full: the block then simply goes back to the sanitizer when freed.
bool note_in_use(const Block& block)
{
    const uintptr_t disguised = reinterpret_cast<uintptr_t>(block.start) ^ DISGUISE;
    size_t slot = slot_of(disguised);
    for (size_t probe = 0; probe < IN_USE_SLOTS; ++probe, slot = (slot + 1) & (IN_USE_SLOTS - 1)) {
        if (in_use[slot].disguised == 0) {
            in_use[slot] = {disguised, block.capacity, block.alignment};
            return true;
        }
    }
    return false;
}

// Linear probing with backward-shift deletion: the entries after a removed one that probed
// past it move up, so that a lookup never stops short at the hole.
void remove_slot(size_t hole)
{
    size_t next = (hole + 1) & (IN_USE_SLOTS - 1);
    while (in_use[next].disguised != 0) {
        const size_t home = slot_of(in_use[next].disguised);
        const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between) {
            in_use[hole] = in_use[next];
            hole = next;
        }
        next = (next + 1) & (IN_USE_SLOTS - 1);
    }
    in_use[hole].disguised = 0;
}

bool take_in_use(void* start, Block* block)
{
    const uintptr_t disguised = reinterpret_cast<uintptr_t>(start) ^ DISGUISE;
    size_t slot = slot_of(disguised);
    for (size_t probe = 0; probe < IN_USE_SLOTS && in_use[slot].disguised != 0;
         ++probe, slot = (slot + 1) & (IN_USE_SLOTS - 1)) {
        if (in_use[slot].disguised == disguised) {
            *block = {start, in_use[slot].capacity, in_use[slot].alignment, true};
            remove_slot(slot);
            return true;
        }
    }
    return false;
}

// ---- The kept blocks ----

// The blocks after it move up, so that the list stays in the order the blocks were kept. The
// emptied slot is cleared: a pointer left there would keep a block that the program leaks in
// the leak checker's eyes.
Block take_kept(size_t i)
{
    const Block block = kept[i];
    const size_t last = --kept_count;
    std::memmove(kept + i, kept + i + 1, (last - i) * sizeof(Block));
    kept[last] = Block{};
    kept_bytes -= block.capacity;
    return block;
}

// With the block unpoisoned: the sanitizer's memset checks what it writes.
void clear(Block& block)
{
    std::memset(block.start, 0, block.capacity);
    block.dirty = false;
}

// A kept block of the class, the most recently kept first (its pages are the likeliest to be in
// the caches), handed out for `size` bytes; null when none is kept.
void* reuse(size_t size, size_t capacity, size_t alignment, bool cleared)
{
    SpinLock guard;
    for (size_t i = kept_count; i-- > 0;) {
        if (kept[i].capacity != capacity || kept[i].alignment != alignment)
            continue;
        Block block = take_kept(i);
        if (cleared && block.dirty) {
            __asan_unpoison_memory_region(block.start, block.capacity);
            clear(block);
            __asan_poison_memory_region(block.start, block.capacity);
        }
        __asan_unpoison_memory_region(block.start, size);
        note_in_use(block);
        return block.start;
    }
    return nullptr;
}

// A block the sanitizer just allocated for the class: the room past `size` is poisoned.
void note_new(void* start, size_t size, size_t capacity, size_t alignment)
{
    if (!start)
        return;
    __asan_poison_memory_region(end_of(start, size), capacity - size);
    SpinLock guard;
    note_in_use({start, capacity, alignment, true});
}

// Kept blocks go back to the sanitizer, the longest kept first, while the new one would not
// fit; one larger than all that may be kept goes back itself.
void keep(const Block& block)
{
    __asan_unpoison_memory_region(block.start, block.capacity);
    if (block.capacity > MAX_KEPT_BYTES) {
        __interceptor_free(block.start);
        return;
    }
    __asan_poison_memory_region(block.start, block.capacity);
    while (kept_count > 0 && (kept_count == MAX_KEPT_BLOCKS || kept_bytes + block.capacity > MAX_KEPT_BYTES)) {
        const Block oldest = take_kept(0);
        __asan_unpoison_memory_region(oldest.start, oldest.capacity);
        __interceptor_free(oldest.start);
    }
    kept[kept_count++] = block;
    kept_bytes += block.capacity;
}

// A block freed again while kept goes back to the sanitizer first, so that the sanitizer sees
// the second free (or the realloc) of a freed block and reports it.
void release_if_kept(void* start)
{
    if (kept_count.load(std::memory_order_relaxed) == 0 || !__asan_address_is_poisoned(start))
        return;
    SpinLock guard;
    for (size_t i = 0; i < kept_count; ++i) {
        if (kept[i].start != start)
            continue;
        const Block block = take_kept(i);
        __asan_unpoison_memory_region(start, block.capacity);
        __interceptor_free(start);
        return;
    }
}

}  // namespace

extern "C" void* malloc(size_t size)
{
    if (size < LARGE_BLOCK)
        return __interceptor_malloc(size);
    const size_t capacity = capacity_for(size);
    if (void* block = reuse(size, capacity, MALLOC_ALIGNMENT, false))
        return block;
    void* block = __interceptor_malloc(capacity);
    note_new(block, size, capacity, MALLOC_ALIGNMENT);
    return block;
}

extern "C" void* calloc(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes) || bytes < LARGE_BLOCK)
        return __interceptor_calloc(count, size);
    const size_t capacity = capacity_for(bytes);
    if (void* block = reuse(bytes, capacity, MALLOC_ALIGNMENT, true))
        return block;
    void* block = __interceptor_calloc(1, capacity);
    note_new(block, bytes, capacity, MALLOC_ALIGNMENT);
    return block;
}

extern "C" int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (size < LARGE_BLOCK)
        return __interceptor_posix_memalign(block, alignment, size);
    const size_t capacity = capacity_for(size);
    if (void* reused = reuse(size, capacity, alignment, false)) {
        *block = reused;
        return 0;
    }
    const int result = __interceptor_posix_memalign(block, alignment, capacity);
    if (result == 0)
        note_new(*block, size, capacity, alignment);
    return result;
}

// A block that grows or shrinks is the sanitizer's to move; it stops being one of ours, its
// room unpoisoned, as the sanitizer copies the whole block.
extern "C" void* realloc(void* block, size_t size)
{
    if (!block)
        return malloc(size);
    {
        SpinLock guard;
        Block noted;
        if (take_in_use(block, &noted))
            __asan_unpoison_memory_region(noted.start, noted.capacity);
    }
    release_if_kept(block);
    return __interceptor_realloc(block, size);
}

extern "C" void free(void* block)
{
    if (!block)
        return;
    {
        SpinLock guard;
        Block noted;
        if (take_in_use(block, &noted)) {
            keep(noted);
            return;
        }
    }
    release_if_kept(block);
    __interceptor_free(block);
}

// Asked by the leak checker before each check: the kept blocks are cleared now, not at every
// free, where a 16 MB block would cost as much again as its user's own work.
extern "C" __attribute__((used)) int __lsan_is_turned_off()
{
    SpinLock guard;
    for (size_t i = 0; i < kept_count; ++i) {
        if (!kept[i].dirty)
            continue;
        __asan_unpoison_memory_region(kept[i].start, kept[i].capacity);
        clear(kept[i]);
        __asan_poison_memory_region(kept[i].start, kept[i].capacity);
    }
    return 0;
}
