#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace tarn::render {

Progress::Progress(size_t total, std::string label)
    : total_(total), label_(std::move(label)), shown_(total > 0 && isatty(STDERR_FILENO)) {}

void Progress::update(size_t done) {
    if (!shown_) return;
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == last_percent_) return;
    last_percent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled,
                 "########################################", width - filled, "", percent);
    std::fflush(stderr);
}

void Progress::finish() {
    if (!shown_) return;
    update(total_);
    std::fputc('\n', stderr);
}

}  // namespace tarn::render
