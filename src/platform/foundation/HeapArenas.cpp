#include "platform/foundation/HeapArenas.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void limitHeapArenas()
{
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX"))
        return;
    mallopt(M_ARENA_MAX, kHeapArenas);
#endif
}

int heapArenaCount()
{
#if defined(__GLIBC__)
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

} // namespace platform
