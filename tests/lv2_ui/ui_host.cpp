#include "ui_host.h"

#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace lv2_ui_test {
namespace {

void write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    float value = 0.0f;
    if (size == sizeof value) std::memcpy(&value, buffer, sizeof value);
    static_cast<UiHost*>(c)->calls.push_back({PortCall::Kind::write, port, value, format});
}

void touch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
    static_cast<UiHost*>(h)->calls.push_back(
        {grabbed ? PortCall::Kind::grab : PortCall::Kind::release, port, 0.0f});
}

int host_resize(LV2UI_Feature_Handle h, int width, int height) {
    static_cast<UiHost*>(h)->sizes.push_back({width, height});
    return 0;
}

}  // namespace

UiHost::UiHost(const LV2UI_Descriptor* ui, const char* plugin_uri, Offer offer) : ui_(ui), scale_(offer.scale) {
    touch_ = {this, &touch};
    resize_ = {this, &host_resize};
    features_.reserve(8);
    features_.push_back({LV2_UI__idleInterface, nullptr});
    features_.push_back({LV2_URID__map, urids_.map_data()});
    if (offer.parent != 0) features_.push_back({LV2_UI__parent, reinterpret_cast<void*>(offer.parent)});
    if (offer.instance != nullptr) features_.push_back({LV2_INSTANCE_ACCESS_URI, offer.instance});
    if (offer.touch) features_.push_back({LV2_UI__touch, &touch_});
    if (offer.resize) features_.push_back({LV2_UI__resize, &resize_});
    if (offer.scale > 0.0f) {
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, urids_.map(LV2_UI__scaleFactor), sizeof(float),
                            urids_.map(LV2_ATOM__Float), &scale_});
        options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        features_.push_back({LV2_OPTIONS__options, options_.data()});
    }
    for (const LV2_Feature& f : features_) feature_list_.push_back(&f);
    feature_list_.push_back(nullptr);
    if (ui_ != nullptr)
        handle_ = ui_->instantiate(ui_, plugin_uri, "", &write, this, &widget_, feature_list_.data());
}

UiHost::~UiHost() { cleanup(); }

void UiHost::cleanup() {
    if (handle_ != nullptr) ui_->cleanup(handle_);
    handle_ = nullptr;
}

int UiHost::idle() {
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(ui_->extension_data(LV2_UI__idleInterface));
    return idle->idle(handle_);
}

void UiHost::idle_for(int ms) {
    for (int t = 0; t <= ms; t += 20) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void UiHost::port_event(uint32_t port, float value) { port_event_raw(port, sizeof value, 0, &value); }

void UiHost::port_event_raw(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    ui_->port_event(handle_, port, size, format, buffer);
}

int UiHost::resize(int width, int height) {
    const auto* r = static_cast<const LV2UI_Resize*>(ui_->extension_data(LV2_UI__resize));
    return r->ui_resize(handle_, width, height);
}

}  // namespace lv2_ui_test
