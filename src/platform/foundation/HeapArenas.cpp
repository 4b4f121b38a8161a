#include "platform/foundation/HeapArenas.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

// glibc's allocator is the one in use: not under AddressSanitizer, which replaces it. There
// glibc's heap is never set up by an allocation, and two threads asking it of their arenas first
// race in its set-up.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define QV_GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace platform {

void limitHeapArenas()
{
#if defined(QV_GLIBC_HEAP)
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        return;
    mallopt(M_ARENA_MAX, kHeapArenas);
#endif
}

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

void returnFreeHeap()
{
#if defined(QV_GLIBC_HEAP)
    malloc_trim(0);
#endif
}

} // namespace platform
