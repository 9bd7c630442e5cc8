#include "framework/editor/url_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace tarn::fw {

bool UrlLauncher::open(const std::string& url) {
    reap();
    // A text that starts with '-' would be read as an option.
    if (url.empty() || url.front() == '-') return false;
    std::string program = program_, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

void UrlLauncher::reap() {
    // A host that reaps every child itself (or ignores SIGCHLD) leaves
    // nothing to wait for: ECHILD drops the entry too.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno != EINTR);
    });
}

}  // namespace tarn::fw
