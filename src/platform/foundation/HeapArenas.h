#pragma once

namespace platform {

// Bounds the C library's heap arenas for the whole process; main() calls it first, before any
// thread starts. glibc gives threads arenas of their own, up to eight per core: each film starts
// new streaming threads that land in other arenas, and what they free stays held in each, so
// the process grew by tens of megabytes over its first films while the memory in use did not.
// Two arenas hold that flat at a small cost in contention (the program allocates little across
// threads). A MALLOC_ARENA_MAX in the environment is left to rule. Does nothing where the C
// library is not glibc or the allocator is replaced (the sanitizers).
void limitHeapArenas();

inline constexpr int kHeapArenas = 2;

} // namespace platform
