#include "framework/clap/gesture_queue.h"

namespace tarn::fw::clap {
namespace {

bool send(const OutputEvents& out, const GestureRecord& r) noexcept {
    if (r.kind == GestureRecord::set) {
        EventParamValue e;
        e.header = {sizeof(EventParamValue), 0, core_event_space, event_param_value, 0};
        e.param_id = r.param_id;
        e.value = r.value;
        return out.try_push(&out, &e.header);
    }
    EventParamGesture g;
    const uint16_t type = r.kind == GestureRecord::begin ? event_param_gesture_begin
                                                         : event_param_gesture_end;
    g.header = {sizeof(EventParamGesture), 0, core_event_space, type, 0};
    g.param_id = r.param_id;
    return out.try_push(&out, &g.header);
}

}  // namespace

GestureQueue::GestureQueue() {
    auto [producer, consumer] = Ring::create();
    producer_ = std::move(producer);
    consumer_ = std::move(consumer);
}

GestureQueue::Open* GestureQueue::find(Id param) noexcept {
    for (std::size_t i = 0; i < open_count_; ++i)
        if (open_[i].param == param) return &open_[i];
    return nullptr;
}

std::size_t GestureQueue::reserved() const noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < open_count_; ++i) n += open_[i].on_host ? 2 : 0;
    return n;
}

// Queues the record when `keep` slots stay free after it.
bool GestureQueue::push_if_room(const GestureRecord& record, std::size_t keep) noexcept {
    return producer_.room() > keep && producer_.push(record);
}

bool GestureQueue::begin(Id param) noexcept {
    if (find(param) != nullptr || open_count_ == max_open) return false;
    // The begin, and the two slots it holds back from then on.
    const bool on_host = push_if_room({GestureRecord::begin, param, 0.0}, reserved() + 2);
    open_[open_count_++] = Open{param, on_host, false, 0.0, false};
    return on_host;
}

bool GestureQueue::set(Id param, double value) noexcept {
    Open* g = find(param);
    if (g == nullptr) return push_if_room({GestureRecord::set, param, value}, reserved());
    if (g->has_value && g->queued && g->value == value) return true;  // nothing new
    g->has_value = true;
    g->value = value;
    g->queued = g->on_host && push_if_room({GestureRecord::set, param, value}, reserved());
    return true;  // queued now, or the last value at the end
}

bool GestureQueue::end(Id param) noexcept {
    Open* g = find(param);
    if (g == nullptr) return true;  // never begun here: the host must not see an end
    const Open done = *g;
    *g = open_[--open_count_];
    if (!done.on_host) {
        // No gesture on the host, but it should still learn where the value went.
        return !done.has_value ||
               push_if_room({GestureRecord::set, param, done.value}, reserved());
    }
    // The two slots held back for this gesture: its last value, then its end.
    if (done.has_value && !done.queued) producer_.push({GestureRecord::set, param, done.value});
    producer_.push({GestureRecord::end, param, 0.0});
    return true;
}

void GestureQueue::drain(const OutputEvents* out) noexcept {
    if (out == nullptr || out->try_push == nullptr) return;
    if (has_held_) {
        if (!send(*out, held_)) return;
        has_held_ = false;
    }
    GestureRecord r;
    while (consumer_.pop(r)) {
        if (!send(*out, r)) {
            held_ = r;
            has_held_ = true;
            return;
        }
    }
}

}  // namespace tarn::fw::clap
