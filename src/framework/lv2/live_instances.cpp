#include "framework/lv2/live_instances.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tarn::fw::lv2 {
namespace {

std::mutex mutex;
std::vector<Lv2Instance*>& live() {
    static std::vector<Lv2Instance*> all;
    return all;
}

}  // namespace

void add_live_instance(Lv2Instance* instance) {
    const std::lock_guard lock(mutex);
    live().push_back(instance);
}

void remove_live_instance(Lv2Instance* instance) {
    const std::lock_guard lock(mutex);
    std::erase(live(), instance);
}

Lv2Instance* live_instance(const void* handle) {
    const std::lock_guard lock(mutex);
    const auto& all = live();
    const auto it = std::find(all.begin(), all.end(), handle);
    return it == all.end() ? nullptr : *it;
}

}  // namespace tarn::fw::lv2
