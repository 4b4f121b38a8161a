// The sanitizers' default options for the test programs; ASAN_OPTIONS given by the caller come on
// top of them.
//
// intercept_tls_get_addr=0: GCC 12's AddressSanitizer guesses where the thread-local block of a
// library loaded at run time begins from an old glibc's layout. A block that its allocator happens
// to place 16 bytes into a page is taken for such a layout's header, and the leak check then scans
// a wild range and dies ("Tracer caught signal 11"), whether or not anything leaked: which block
// lands there changes with any change of the program. Without the interception the leak check
// still scans every thread's static thread-local storage (Qt's, the program's), only not the
// blocks of libraries loaded later (Qt's multimedia plugin, GStreamer's).
extern "C" __attribute__((visibility("default"), used, no_sanitize_address)) const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
