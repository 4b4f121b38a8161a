#pragma once

namespace testsupport {

// The arenas glibc's allocator holds now, or -1 where that cannot be told (another C library, or
// the sanitizers' allocator in its place).
int heapArenaCount();

} // namespace testsupport
