// The fuzz harnesses' large-block reuse (fuzz/large_block_reuse.cpp), linked into this program as
// into every harness: a freed large block is handed out again for its size class, and what the
// address checker reports on large blocks it still reports. Built only in address-sanitizer
// trees.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace large_block_reuse_test {

// Above the checker's 128 KB limit, between two classes of the reuse.
constexpr size_t SIZE = (size_t(1) << 20) + 100;

// The volatile pointers keep the compiler from dropping the allocations and the faults.
char* volatile block = nullptr;
char* volatile other = nullptr;

TEST(LargeBlockReuse, AFreedBlockComesBackForTheNextRequestOfItsClassAndCallocClearsIt)
{
    block = static_cast<char*>(malloc(SIZE));
    memset(block, 0x5a, SIZE);
    free(block);
    other = static_cast<char*>(malloc(SIZE - 50));
    EXPECT_EQ(other, block) << "same class";
    free(other);
    other = static_cast<char*>(calloc(1, SIZE));
    ASSERT_EQ(other, block);
    for (size_t i = 0; i < SIZE; ++i)
        ASSERT_EQ(other[i], 0) << i;
    free(other);
    void* aligned = nullptr;
    ASSERT_EQ(posix_memalign(&aligned, 64, SIZE), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    free(aligned);
}

// The leak checker scans the live threads' stacks and registers: a copy of the leaked pointer
// left there by the calls that made it would hide the leak now and then. A thread of its own,
// gone before the check, leaves none.
template <typename Make>
void leak_in_a_thread_of_its_own(Make make)
{
    std::thread([make] { block = make(); block = nullptr; }).join();
}

TEST(LargeBlockReuseDeathTest, TheCheckerStillReportsWhatGoesWrongWithAReusedBlock)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* report;
    };
    // Each case frees one block first, so that the faulty one is a reused block.
    auto reused = [] {
        free(malloc(SIZE));
        return static_cast<char*>(malloc(SIZE));
    };
    const Case cases[] = {
        {"a use after free", [&] { block = reused(); free(block); block[10] = 1; }, "use-after-poison"},
        {"a write past the end, in the room of its class",
         [&] { block = reused(); block[SIZE] = 1; }, "use-after-poison"},
        {"a double free", [&] { block = reused(); free(block); free(block); }, "double-free"},
        {"a realloc after free",
         [&] { block = reused(); free(block); block = static_cast<char*>(realloc(block, 10)); }, "double-free"},
        {"a leak", [&] { leak_in_a_thread_of_its_own(reused); __lsan_do_leak_check(); }, "detected memory leaks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.fault(), c.report);
    }
}

}  // namespace large_block_reuse_test
