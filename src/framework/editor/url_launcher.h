#pragma once
// Opens web addresses in the user's browser through the desktop's launcher
// (xdg-open), started directly with the address as its one argument: no
// shell ever reads the address. The editor never waits for the launcher: each
// frame reaps the ones that have finished, without blocking.
//
// All calls: [main-thread].

#include <string>
#include <sys/types.h>
#include <vector>

namespace tarn::fw {

class UrlLauncher {
public:
    // program: looked up on PATH; tests name a harmless one.
    explicit UrlLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~UrlLauncher() { reap(); }
    UrlLauncher(const UrlLauncher&) = delete;
    UrlLauncher& operator=(const UrlLauncher&) = delete;

    // Starts the launcher for url; false when it could not be started.
    bool open(const std::string& url);
    // Collects the launchers that have exited; never blocks.
    void reap();
    // Launchers started and not yet collected.
    std::size_t running() const { return children_.size(); }

private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace tarn::fw
