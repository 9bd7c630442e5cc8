#pragma once
// A CLAP plug-in as a peer, through tarn-render's host.

#include <memory>

#include "clap_host.h"
#include "peer.h"

namespace tarn::peers {

class ClapPeer final : public Peer {
  public:
    // Opens path, sets each parameter through the plug-in's own parser and
    // activates for stereo at fs. Null with error filled on failure.
    static std::unique_ptr<ClapPeer> open(const std::string& path, const std::vector<Setting>& sets,
                                          double fs, uint32_t max_block, std::string& error) {
        auto host = render::ClapHost::open(path, error);
        if (!host) return nullptr;
        for (const auto& [key, text] : sets)
            if (!host->set_text(key, text, error)) return nullptr;
        if (!host->activate(fs, 2, max_block, error)) return nullptr;
        if (host->channels() != 2) {
            error = host->name() + " has no stereo configuration";
            return nullptr;
        }
        return std::unique_ptr<ClapPeer>(new ClapPeer(std::move(host)));
    }

    std::string name() const override { return host_->name(); }
    uint32_t latency() const override { return host_->latency(); }
    void process(const float* const* in, float* const* out, uint32_t frames) override {
        host_->process_planar(in, out, frames);
    }

  private:
    explicit ClapPeer(std::unique_ptr<render::ClapHost> host) : host_(std::move(host)) {}
    std::unique_ptr<render::ClapHost> host_;
};

} // namespace tarn::peers
