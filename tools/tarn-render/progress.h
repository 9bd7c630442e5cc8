#pragma once
// A one-line progress bar per file on standard error, shown only on a terminal.

#include <cstddef>
#include <string>

namespace tarn::render {

class Progress {
public:
    Progress(size_t total, std::string label);
    void update(size_t done);
    void finish();

private:
    size_t total_ = 0;
    std::string label_;  // the file's name, before the bar
    bool shown_ = false;
    int last_percent_ = -1;
};

}  // namespace tarn::render
