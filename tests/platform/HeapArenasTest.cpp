// The process's heap arenas stay bounded however many threads allocate at once (each film
// brings streaming threads of its own), so that what they free is held in few arenas.
#include "platform/foundation/HeapArenas.h"
#include "support/HeapArenaCount.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdlib>
#include <thread>
#include <vector>

TEST(HeapArenasTest, ManyThreadsAllocatingAtOnceMakeNoNewArenasPastTheBound)
{
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        GTEST_SKIP() << "the environment sets the arenas";
    platform::limitHeapArenas();
    const int before = testsupport::heapArenaCount();
    if (before < 0)
        GTEST_SKIP() << "the allocator is not glibc's (the sanitizers replace it)";
    ASSERT_GT(before, 0);

    // All alive at once, each allocating: without a bound each would get an arena of its own.
    constexpr int kThreads = 32;
    std::barrier allAllocated(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&allAllocated] {
            void *block = std::malloc(4096);
            allAllocated.arrive_and_wait();
            std::free(block);
        });
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_LE(testsupport::heapArenaCount(), std::max(before, platform::kHeapArenas));
}
