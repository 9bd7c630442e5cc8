// "clap.state": the host's streams glued to the framework's framed document.

#include "framework/clap/abi/ext/state.h"
#include "framework/clap/extensions.h"
#include "framework/clap/instance.h"
#include "framework/clap/no_throw.h"
#include "framework/params/param_set.h"
#include "framework/state/framing.h"

namespace tarn::fw::clap {
namespace {

bool save(const Plugin* p, const OStream* stream) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || stream == nullptr || stream->write == nullptr) return false;
    return or_failed(false, [&] {
        return state::save_clap(self->params(), self->identity().version,
                                [stream](const void* buffer, uint64_t size) {
                                    return stream->write(stream, buffer, size);
                                });
    });
}

bool load(const Plugin* p, const IStream* stream) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || stream == nullptr || stream->read == nullptr) return false;
    return or_failed(false, [&] {
        return state::load_clap(
            self->params(),
            [stream](void* buffer, uint64_t size) { return stream->read(stream, buffer, size); },
            [self] {
                self->instance().state_loaded();
                // The host's own copy of every value is stale now.
                if (const HostParams* hp = self->host_params()) {
                    hp->rescan(self->host(), param_rescan_values);
                }
            });
    });
}

constexpr PluginState state_ext{&save, &load};

}  // namespace

const void* state_extension() { return &state_ext; }

}  // namespace tarn::fw::clap
