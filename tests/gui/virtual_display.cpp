#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives every window test a display: the one the developer has, or a private Xvfb started
// for this test process (ctest runs each test in its own process, possibly in parallel, so
// Xvfb picks a free display number itself and tells it through a pipe).
class VirtualDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* display = std::getenv("DISPLAY");
        if (display && *display) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test takes its display with it
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (pid_ > 0 && !number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }

private:
    pid_t pid_ = -1;
};

// Leak checks (the sanitizer build) are about our code. The GL driver, LLVM and D-Bus keep
// a few allocations for the life of the process; the driver is pinned so that its frames
// still have names when the check runs after SDL has unloaded it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n";
}

[[maybe_unused]] static const bool kDriverPinned = [] {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

[[maybe_unused]] static ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new VirtualDisplay);
