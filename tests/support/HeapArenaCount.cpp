#include "support/HeapArenaCount.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

// Not under AddressSanitizer, which replaces the allocator: there glibc's heap is never set up
// by an allocation, and two threads asking it of their arenas first race in its set-up.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define QV_GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace testsupport {

int heapArenaCount()
{
#if defined(QV_GLIBC_HEAP)
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int arenas = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return arenas;
#else
    return -1;
#endif
}

} // namespace testsupport
