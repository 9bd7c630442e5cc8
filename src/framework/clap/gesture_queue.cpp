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

bool GestureQueue::push(const GestureRecord& record) noexcept { return producer_.push(record); }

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
