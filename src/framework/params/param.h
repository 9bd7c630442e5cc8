#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::fw {

class FloatParam;
class ToggleParam;
class ChoiceParam;

// The three kinds of host parameter. A toggle is a two-state switch.
enum class ParamKind : uint8_t { continuous, toggle, choice };

// Numeric id hosts store in automation and projects: h = h * 31 + byte over the id
// string (wrapping), top bit cleared. Never change it: projects depend on it.
constexpr uint32_t param_hash(std::string_view id) {
    uint32_t h = 0;
    for (char c : id) h = h * 31u + static_cast<uint8_t>(c);
    return h & 0x7FFF'FFFFu;
}

// A host parameter. Host-facing calls are virtual; the audio thread reads the concrete
// types (FloatParam, ToggleParam, ChoiceParam) directly.
//
// Threads: the unmodulated value is written from several threads at once (the host's
// main thread, the editor's gestures on it, the audio thread applying a block's events,
// state loading), so it is one atomic word that every write replaces whole: the last
// write wins, and plain value, normalized value and text are always read from one
// write. The modulation offset has one writer, the thread that applies host events.
// No lock is taken anywhere.
class Param {
public:
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    std::string_view id() const { return id_; }
    std::string_view name() const { return name_; }
    uint32_t hash_id() const { return hash_id_; }
    ParamKind kind() const { return kind_; }
    // Suffix with its leading blank (" dB"), or empty.
    std::string_view unit() const { return unit_; }
    // Whether hosts may drive this parameter from their own bypass button.
    bool is_bypass() const { return is_bypass_; }

    // What the parameter is (id, name, unit, flags, steps, defaults, mappings) never
    // changes after construction: those calls are [thread-safe].

    // 0 for continuous parameters, 1 for a toggle, variants - 1 for a choice.
    virtual int32_t step_count() const = 0;

    // Unmodulated normalized value in [0, 1] (what automation sets and state saves).
    // [thread-safe]
    virtual float normalized() const = 0;
    virtual float default_normalized() const = 0;
    // Host or editor input: clamped into [0, 1], mapped and snapped; NaN is ignored.
    // Plain and normalized value change as one word. [thread-safe]
    virtual void set_normalized(float normalized) = 0;

    // The normalized value that set_normalized(normalized) stores (clamped; a stepped
    // parameter's on its step), for telling the host what a write did without reading
    // back a value another thread may have replaced since. NaN stays NaN. [thread-safe]
    float stored_normalized(float normalized) const;

    // Host modulation offset in normalized units; 0 until a host modulates. [thread-safe]
    float modulation() const { return modulation_.load(std::memory_order_relaxed); }
    // NaN is taken as 0. [audio-thread, or main-thread in a flush while inactive]
    void set_modulation(float offset);
    // Unmodulated normalized value plus the offset, clamped into [0, 1]. [thread-safe]
    float effective_normalized() const;

    // Text of the plain value that `normalized` maps to, optionally with the unit.
    // Allocates. [thread-safe, never audio-thread]
    virtual std::string text(float normalized, bool with_unit) const = 0;
    // Text of the current unmodulated value. [thread-safe, never audio-thread]
    virtual std::string value_text(bool with_unit) const { return text(normalized(), with_unit); }
    // Normalized value for a typed text; nullopt when the text is rejected.
    // [thread-safe, never audio-thread]
    virtual std::optional<float> parse(std::string_view text) const = 0;

    // Plain value of a normalized one (snapped; a toggle gives 0 or 1, a choice its index).
    virtual float plain_of(float normalized) const = 0;
    // Normalized value of a plain one (clamped into the range first).
    virtual float normalized_of(float plain) const = 0;
    virtual float default_plain() const = 0;

    // The concrete parameter, or nullptr when the kind differs. [thread-safe]
    FloatParam* as_float();
    const FloatParam* as_float() const;
    ToggleParam* as_toggle();
    const ToggleParam* as_toggle() const;
    ChoiceParam* as_choice();
    const ChoiceParam* as_choice() const;

protected:
    Param(std::string id, std::string name, ParamKind kind, std::string unit, bool is_bypass);

    std::atomic<float> modulation_{0.0f}; // host modulation offset, normalized units

private:
    std::string id_;       // stable string id
    std::string name_;     // display name
    std::string unit_;     // unit suffix
    uint32_t hash_id_;     // param_hash(id_)
    ParamKind kind_;
    bool is_bypass_;
};

} // namespace tarn::fw
