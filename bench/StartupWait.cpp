// Starts a program and prints the milliseconds from just before its exec to the moment the X
// server maps its first top-level window (a child of the root: viewable as soon as it is mapped
// when no window manager reparents it). Then stops the program.
//
//   StartupWait <timeout-ms> <program> [args...]
//
// Exits 0 and prints the time, or exits 1 when the program died or no window came in time.
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1.0e6;
}

void stop(pid_t child, bool reaped)
{
    if (reaped)
        return;
    kill(child, SIGTERM);
    const double deadline = nowMs() + 3000;
    while (nowMs() < deadline) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10 * 1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <timeout-ms> <program> [args...]\n", argv[0]);
        return 2;
    }
    const double timeoutMs = std::atof(argv[1]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        std::fprintf(stderr, "cannot watch the root window (%d)\n", int(error->error_code));
        std::free(error);
        return 2;
    }

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("exec");
        _exit(127);
    }

    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    bool reaped = false;
    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                                && reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root
                                && !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect;
            std::free(event);
            if (mapped) {
                const double elapsed = nowMs() - start;
                std::printf("%.1f\n", elapsed);
                stop(child, false);
                xcb_disconnect(connection);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            break;
        const double left = start + timeoutMs - nowMs();
        if (waitpid(child, nullptr, WNOHANG) == child) {
            reaped = true;
            break;
        }
        if (left <= 0)
            break;
        if (poll(&fd, 1, int(left < 50 ? left : 50)) < 0 && errno != EINTR)
            break;
    }
    std::fprintf(stderr, reaped ? "the program ended without a window\n" : "no window in time\n");
    stop(child, reaped);
    xcb_disconnect(connection);
    return 1;
}
