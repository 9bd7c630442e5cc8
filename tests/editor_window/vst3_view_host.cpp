#include "vst3_view_host.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace editor_test {
namespace {

HostFrame& of(void* self) { return *static_cast<HostFrame::Face*>(self)->owner; }

template <class T>
uint32_t ref_of(T** obj) {
    return (*reinterpret_cast<v3_funknown**>(obj))->ref(obj);
}
template <class T>
uint32_t unref_of(T** obj) {
    return (*reinterpret_cast<v3_funknown**>(obj))->unref(obj);
}

v3_result V3_API query(void* self, const v3_tuid iid, void** obj);
uint32_t V3_API ref(void* self) { return static_cast<uint32_t>(++of(self).refs); }
uint32_t V3_API unref(void* self) { return static_cast<uint32_t>(--of(self).refs); }

struct FrameTable {
    v3_funknown unknown;
    v3_plugin_frame frame;
};
struct LoopTable {
    v3_funknown unknown;
    v3_run_loop loop;
};

const FrameTable frame_table{
    {query, ref, unref},
    {[](void* self, v3_plugin_view**, v3_view_rect* r) -> v3_result {
        of(self).resizes.push_back(*r);
        return V3_OK;
    }}};

const LoopTable loop_table{
    {query, ref, unref},
    {[](void* self, v3_event_handler** h, int fd) -> v3_result {
         ref_of(h);
         of(self).handlers.emplace_back(h, fd);
         return V3_OK;
     },
     [](void* self, v3_event_handler** h) -> v3_result {
         auto& hs = of(self).handlers;
         const auto it = std::find_if(hs.begin(), hs.end(), [h](const auto& p) { return p.first == h; });
         if (it == hs.end()) return V3_INVALID_ARG;
         hs.erase(it);
         unref_of(h);
         return V3_OK;
     },
     [](void* self, v3_timer_handler** h, uint64_t) -> v3_result {
         ref_of(h);
         of(self).timers.push_back(h);
         return V3_OK;
     },
     [](void* self, v3_timer_handler** h) -> v3_result {
         auto& ts = of(self).timers;
         const auto it = std::find(ts.begin(), ts.end(), h);
         if (it == ts.end()) return V3_INVALID_ARG;
         ts.erase(it);
         unref_of(h);
         return V3_OK;
     }}};

v3_result V3_API query(void* self, const v3_tuid iid, void** obj) {
    HostFrame& f = of(self);
    void* found = nullptr;
    if (std::memcmp(iid, v3_plugin_frame_iid, 16) == 0 || std::memcmp(iid, v3_funknown_iid, 16) == 0)
        found = f.ptr();
    else if (std::memcmp(iid, v3_run_loop_iid, 16) == 0 && f.offer_run_loop)
        found = f.run_loop();
    *obj = found;
    if (found == nullptr) return V3_NO_INTERFACE;
    ++f.refs;
    return V3_OK;
}

}  // namespace

HostFrame::HostFrame(bool offer) : offer_run_loop(offer), frame_{&frame_table, this}, loop_{&loop_table, this} {}

void HostFrame::tick() {
    for (const auto& [h, fd] : std::vector(handlers)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) v3_cpp_obj(h)->on_fd_is_set(h, fd);
    }
    for (v3_timer_handler** t : std::vector(timers)) v3_cpp_obj(t)->on_timer(t);
}

}  // namespace editor_test
