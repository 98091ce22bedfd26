// Starts a program on the X display in $DISPLAY and reports, on one line, the time from exec
// until its first top-level window is mapped, and the peak resident memory of the process:
//   startup_probe PROGRAM [ARGS...]  ->  "map_ms=12.3 peak_rss_kib=45678"
// The program is ended with SIGTERM a short while after it mapped, so that the peak includes
// its first paint. Needs no window manager (the window is mapped straight onto the root).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a MapNotify of a child of the root window until the deadline.
bool WaitForMap(Display* display, Clock::time_point deadline) {
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) return true;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    select(fd + 1, &readable, nullptr, nullptr, &timeout);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_probe: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  const bool mapped = WaitForMap(display, start + std::chrono::seconds(20));
  const double map_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  usleep(300 * 1000);  // let it paint before it is ended
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);
  if (!mapped) {
    std::fprintf(stderr, "startup_probe: %s mapped no window\n", argv[1]);
    return 1;
  }
  std::printf("map_ms=%.2f peak_rss_kib=%ld\n", map_ms, usage.ru_maxrss);
  return 0;
}
