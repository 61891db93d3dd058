// veyra-frame-probe: watches what a program's window shows on an X display (Xvfb), as a
// player would see it, by reading the window's pixels every few milliseconds.
//
//   veyra-frame-probe launch [--shots DIR] [--at T,T,...] [--marker-log FILE --marker TEXT]
//                            [--timeout S] -- PROGRAM ARGS...
//     starts PROGRAM and prints, in seconds from the launch: when its window first showed a
//     frame that is not black ("first-non-black"), when TEXT first appeared in FILE
//     ("marker"), and when the window's picture changed after that ("changed-after-marker":
//     the first frame of what the marker announces). With --at it saves the window as
//     DIR/at-T.png at those times. It stops the program at the end (SIGTERM).
//   veyra-frame-probe grab --shots DIR --every S --count N [--name TEXT]
//     saves N pictures of the window whose title holds TEXT (default "Veyra"), S apart.
//
// The display is $DISPLAY. A window that is not mapped yet counts as black. "Not black":
// some pixel of a sparse grid has a channel above 24 of 255.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window may vanish or be unmapped between calls

struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
};

std::optional<long> WindowPid(Display* d, Window w) {
  static Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return std::nullopt;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success || !data)
    return std::nullopt;
  long pid = count ? static_cast<long>(*reinterpret_cast<unsigned long*>(data)) : -1;
  XFree(data);
  return pid;
}

std::string WindowName(Display* d, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

// The first viewable window below `w` whose pid is `pid` (pid > 0) or whose title holds `name`.
Window FindWindow(Display* d, Window w, long pid, const std::string& name) {
  XWindowAttributes a;
  if (w != DefaultRootWindow(d) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width > 1) {
    if (pid > 0) {
      if (auto p = WindowPid(d, w); p && *p == pid) return w;
    } else if (!name.empty() && WindowName(d, w).find(name) != std::string::npos) {
      return w;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], pid, name);
  if (children) XFree(children);
  return found;
}

bool Grab(Display* d, Window w, Frame& out) {
  XWindowAttributes a;
  if (!w || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  out.width = a.width;
  out.height = a.height;
  out.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
  const bool direct = img->bits_per_pixel == 32 && img->red_mask == 0xff0000 && img->green_mask == 0xff00 && img->blue_mask == 0xff;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      uint32_t word = 0;
      if (direct) std::memcpy(&word, img->data + static_cast<size_t>(y) * img->bytes_per_line + static_cast<size_t>(x) * 4, 4);
      const unsigned long p = direct ? word : XGetPixel(img, x, y);
      unsigned char* o = &out.rgb[(static_cast<size_t>(y) * a.width + x) * 3];
      o[0] = static_cast<unsigned char>((p & img->red_mask) >> 16);
      o[1] = static_cast<unsigned char>((p & img->green_mask) >> 8);
      o[2] = static_cast<unsigned char>(p & img->blue_mask);
    }
  XDestroyImage(img);
  return true;
}

bool NotBlack(const Frame& f) {
  for (int y = 4; y < f.height; y += 16)
    for (int x = 4; x < f.width; x += 16) {
      const unsigned char* p = &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
      if (p[0] > 24 || p[1] > 24 || p[2] > 24) return true;
    }
  return false;
}

// Mean absolute difference over a sparse grid, 0..255; 255 when the sizes differ.
double Difference(const Frame& a, const Frame& b) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 255;
  double sum = 0;
  long n = 0;
  for (int y = 2; y < a.height; y += 8)
    for (int x = 2; x < a.width; x += 8)
      for (int c = 0; c < 3; ++c) {
        const size_t i = (static_cast<size_t>(y) * a.width + x) * 3 + c;
        sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
        ++n;
      }
  return n ? sum / n : 0;
}

bool Save(const Frame& f, const std::string& path) {
  return f.width > 0 && stbi_write_png(path.c_str(), f.width, f.height, 3, f.rgb.data(), f.width * 3) != 0;
}

bool FileHas(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str().find(text) != std::string::npos;
}

std::vector<double> ParseTimes(const std::string& list) {
  std::vector<double> out;
  std::stringstream s(list);
  std::string item;
  while (std::getline(s, item, ','))
    if (!item.empty()) out.push_back(std::atof(item.c_str()));
  return out;
}

std::string TimeName(double t) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", t);
  return b;
}

int Usage() {
  std::fprintf(stderr,
               "usage: veyra-frame-probe launch [--shots DIR] [--at T,T,...] [--marker-log FILE --marker TEXT] [--timeout S] -- PROGRAM ARGS...\n"
               "       veyra-frame-probe grab --shots DIR --every S --count N [--name TEXT]\n");
  return 2;
}

int Launch(const std::vector<std::string>& opts, const std::vector<std::string>& program) {
  std::string shots, markerLog, marker;
  std::vector<double> at;
  double timeout = 10;
  for (size_t i = 0; i + 1 < opts.size(); i += 2) {
    if (opts[i] == "--shots") shots = opts[i + 1];
    else if (opts[i] == "--at") at = ParseTimes(opts[i + 1]);
    else if (opts[i] == "--marker-log") markerLog = opts[i + 1];
    else if (opts[i] == "--marker") marker = opts[i + 1];
    else if (opts[i] == "--timeout") timeout = std::atof(opts[i + 1].c_str());
    else return Usage();
  }
  if (program.empty()) return Usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "veyra-frame-probe: cannot open the display '%s'\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);

  std::vector<char*> argv;
  for (const std::string& a : program) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return 1;

  double firstNonBlack = -1, markerAt = -1, changedAt = -1;
  Frame frame, beforeMarker;
  Window w = 0;
  size_t nextShot = 0;
  int status = 0;
  bool ended = false;
  while (Since(t0) < timeout) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (!w) w = FindWindow(d, DefaultRootWindow(d), pid, "");
    const double now = Since(t0);
    const bool grabbed = w && Grab(d, w, frame);
    if (grabbed && firstNonBlack < 0 && NotBlack(frame)) firstNonBlack = now;
    if (!marker.empty() && markerAt < 0 && FileHas(markerLog, marker)) {
      markerAt = now;
      beforeMarker = frame;  // the last picture before the marker: what it replaces
    }
    if (markerAt >= 0 && changedAt < 0 && grabbed && Difference(frame, beforeMarker) > 4) changedAt = now;
    while (nextShot < at.size() && now >= at[nextShot]) {
      if (!shots.empty()) {
        const std::string path = shots + "/at-" + TimeName(at[nextShot]) + ".png";
        if (!grabbed || !Save(frame, path)) std::printf("shot %s: no window picture\n", path.c_str());
      }
      ++nextShot;
    }
    const bool done = firstNonBlack >= 0 && (marker.empty() || changedAt >= 0) && nextShot >= at.size();
    if (done) break;
    usleep(2000);
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  XCloseDisplay(d);
  std::printf("first-non-black %.3f\n", firstNonBlack);
  if (!marker.empty()) {
    std::printf("marker %.3f\n", markerAt);
    std::printf("changed-after-marker %.3f\n", changedAt);
  }
  return firstNonBlack >= 0 && (marker.empty() || changedAt >= 0) ? 0 : 3;
}

int GrabSeries(const std::vector<std::string>& opts) {
  std::string shots, name = "Veyra";
  double every = 0.25;
  int count = 1;
  for (size_t i = 0; i + 1 < opts.size(); i += 2) {
    if (opts[i] == "--shots") shots = opts[i + 1];
    else if (opts[i] == "--every") every = std::atof(opts[i + 1].c_str());
    else if (opts[i] == "--count") count = std::atoi(opts[i + 1].c_str());
    else if (opts[i] == "--name") name = opts[i + 1];
    else return Usage();
  }
  if (shots.empty()) return Usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetErrorHandler(IgnoreXError);
  const Clock::time_point t0 = Clock::now();
  Frame frame;
  for (int i = 0; i < count; ++i) {
    while (Since(t0) < i * every) usleep(1000);
    const Window w = FindWindow(d, DefaultRootWindow(d), 0, name);
    const std::string path = shots + "/grab-" + TimeName(i * every) + ".png";
    if (!Grab(d, w, frame) || !Save(frame, path)) std::printf("%s: no window picture\n", path.c_str());
  }
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::vector<std::string> opts, program;
  bool rest = false;
  for (int i = 2; i < argc; ++i) {
    if (!rest && std::strcmp(argv[i], "--") == 0) {
      rest = true;
      continue;
    }
    (rest ? program : opts).push_back(argv[i]);
  }
  if (mode == "launch") return Launch(opts, program);
  if (mode == "grab") return GrabSeries(opts);
  return Usage();
}
