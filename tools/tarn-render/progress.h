#pragma once
// A one-line progress bar on standard error, shown only on a terminal.

#include <cstddef>

namespace tarn::render {

class Progress {
public:
    // Shown when standard error is a terminal and the work is long enough to
    // be worth watching.
    Progress(size_t total, bool long_enough);
    void update(size_t done);
    void finish();

private:
    size_t total_ = 0;
    bool shown_ = false;
    int last_percent_ = -1;
};

}  // namespace tarn::render
