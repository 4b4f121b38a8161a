#include "platform/foundation/HeapArenas.h"

#include <QtGlobal>

// glibc's allocator is the one in use: not under AddressSanitizer, which replaces it.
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

} // namespace platform
