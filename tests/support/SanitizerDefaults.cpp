// The sanitizers' default options for the test programs, so that a test checks the same and passes
// over the same wherever it runs (ctest in its build folder as well as scripts/test); the options
// given by the caller (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) come on top of them.

#include "LsanSuppressions.h"

// intercept_tls_get_addr=0: GCC 12's AddressSanitizer guesses where the thread-local block of a
// library loaded at run time begins from an old glibc's layout. A block that its allocator happens
// to place 16 bytes into a page is taken for such a layout's header, and the leak check then scans
// a wild range and dies ("Tracer caught signal 11"), whether or not anything leaked: which block
// lands there changes with any change of the program. Without the interception the leak check
// still scans every thread's static thread-local storage (Qt's, the program's), only not the
// blocks of libraries loaded later (Qt's multimedia plugin, GStreamer's).
extern "C" __attribute__((visibility("default"), used, no_sanitize_address)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0:strict_string_checks=1";
}

// The leaks inside system libraries that the application does not own (GStreamer, GLib, ...).
extern "C" __attribute__((visibility("default"), used, no_sanitize_address)) const char *__lsan_default_suppressions()
{
    return kLsanSuppressions;
}

extern "C" __attribute__((visibility("default"), used, no_sanitize_address)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
