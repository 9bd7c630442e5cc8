#pragma once
// One LV2 plug-in instance found by its URI through lilv, with every port
// connected: audio to the caller's buffers, control inputs at their defaults
// (or a value set by symbol), and buffers of its own for control outputs,
// CV and atom ports.

#include <lilv/lilv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peer.h"

namespace tarn::peers {

// The lilv world with every installed bundle loaded, shared by the instances.
class Lv2World {
  public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;
    LilvWorld* get() const { return world_; }

  private:
    LilvWorld* world_;
};

class Lv2Peer final : public Peer {
  public:
    // Instantiates and activates uri for stereo at fs; sets control inputs by
    // symbol (values as numbers). Null with error filled on failure.
    static std::unique_ptr<Lv2Peer> open(const Lv2World& world, const std::string& uri,
                                         const std::vector<Setting>& sets, double fs,
                                         uint32_t max_block, std::string& error);
    ~Lv2Peer() override;

    std::string name() const override { return name_; }
    uint32_t latency() const override;
    void process(const float* const* in, float* const* out, uint32_t frames) override;

  private:
    struct Urids;
    Lv2Peer() = default;
    bool connect(const LilvPlugin* plugin, const Lv2World& world, const std::vector<Setting>& sets,
                 uint32_t max_block, std::string& error);
    void reset_atoms();

    std::unique_ptr<Urids> urids_;
    LilvInstance* instance_ = nullptr;
    std::string name_;
    std::vector<uint32_t> audio_in_, audio_out_; // port indices, in channel order
    std::vector<float> controls_;                // one value per port (unused for others)
    std::vector<std::vector<float>> cv_;         // CV port buffers
    struct AtomPort {
        uint32_t index;
        bool output;
        std::vector<uint64_t> buffer; // 8-byte aligned sequence
    };
    std::vector<AtomPort> atoms_;
    int latency_port_ = -1;
};

} // namespace tarn::peers
