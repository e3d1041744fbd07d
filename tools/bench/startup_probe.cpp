// startup_probe RUNS PROGRAM [ARGS...]
// Starts PROGRAM RUNS times on the X server of $DISPLAY and measures the time
// from the process start to its first top-level window being mapped, and the
// peak resident memory one second after that. Prints the median of each.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Declared here so that posix_spawn hands the child this probe's own environment, $DISPLAY
// included.
extern char** environ;

namespace {

// Reads /proc/PID/status line by line and parses the number after the six-character "VmHWM:"
// prefix (the kernel's peak resident set, in kB); strtol skips the padding and stops at " kB".
// Gives -1 when the file or the line is missing, as for a process already gone.
long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Takes the values by copy, so sorting leaves the caller's vector alone. An odd count gives the
// middle value; an even count averages the two middle ones, e.g. {3, 1, 10, 2} sorts to {1, 2, 3,
// 10} and gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_probe: no X server on $DISPLAY\n");
        return 2;
    }
    // The root window of the connection's first screen.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    // SubstructureNotify on the root delivers a MapNotify for every top-level window mapped. It is
    // set and flushed once, before any program starts, so no map can be missed.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<double> millis;
    std::vector<double> kib;
    for (int run = 0; run < runs; ++run) {
        // Drops events left from the previous run, such as the killed program's unmapping, so they
        // cannot end this run's wait.
        while (xcb_generic_event_t* stale = xcb_poll_for_event(x))
            std::free(stale);
        pid_t pid = 0;
        // Taken before the spawn, so the spawn itself counts in the time.
        const auto start = std::chrono::steady_clock::now();
        // posix_spawn does no PATH search, so PROGRAM must be a path; argv + 2 gives the child
        // PROGRAM as its argv[0], then ARGS.
        if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
            std::perror("startup_probe: spawn");
            return 1;
        }
        bool mapped = false;
        while (!mapped) {
            pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
            // Waits on the X connection's socket, giving up after 20 s without any event.
            if (poll(&fd, 1, 20000) <= 0) {
                std::fprintf(stderr, "startup_probe: %s mapped no window within 20 s\n", argv[2]);
                kill(pid, SIGKILL);
                return 1;
            }
            while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
                // Clearing bit 0x80 also counts events relayed by SendEvent. Override-redirect
                // windows (menus, tooltips) are skipped, so only a window the window manager
                // manages ends the wait.
                if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY
                    && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                    mapped = true;
                std::free(event);
            }
        }
        const auto shown = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        // Memory is read one second after the window appears; VmHWM is the peak up to that moment.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kib.push_back(double(peakResidentKiB(pid)));
        // Reaping the child before the next run keeps runs from overlapping.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::printf("%s: start-up to window shown %.1f ms, peak resident memory %.0f KiB (median of %d)\n", argv[2],
                median(millis), median(kib), runs);
    xcb_disconnect(x);
    return 0;
}
