#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GL/glx.h>

#include <cstdlib>

namespace editor_test {
namespace {

class Server {
public:
    Server() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server ends with this process, however it ends (a crash too).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
                   "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ > 0) read_display(fds[0]);
        close(fds[0]);
        if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
        keep_gl_driver_loaded();
    }
    ~Server() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    // Xvfb writes the display number and a newline once it accepts clients.
    void read_display(int fd) {
        std::string number;
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') number += c;
        if (c == '\n' && !number.empty()) display_ = ":" + number;
    }

    // A connection with GLX in use for the whole run keeps Mesa's driver
    // mapped, so the leak checker can name what it allocated.
    void keep_gl_driver_loaded() {
        if (display_.empty() || (gl_display_ = XOpenDisplay(display_.c_str())) == nullptr) return;
        int n = 0;
        const int attrs[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
        GLXFBConfig* configs = glXChooseFBConfig(gl_display_, DefaultScreen(gl_display_), attrs, &n);
        if (configs == nullptr) return;
        gl_context_ = glXCreateNewContext(gl_display_, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(configs);
    }

    Display* gl_display_ = nullptr;
    GLXContext gl_context_ = nullptr;
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

const std::string& xvfb_display() {
    static Server server;
    return server.display();
}

}  // namespace editor_test
