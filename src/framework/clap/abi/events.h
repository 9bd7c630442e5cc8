#pragma once
// Events travelling with a block (or a parameter flush) in both directions.

#include <cstddef>

#include "framework/clap/abi/base.h"

namespace tarn::fw::clap {

// Every event starts with this header; size is that of the whole event.
struct EventHeader {
    uint32_t size = 0;
    uint32_t time = 0;      // sample offset within the block
    uint16_t space_id = 0;  // core_event_space for the types below
    uint16_t type = 0;
    uint32_t flags = 0;
};
static_assert(sizeof(EventHeader) == 16);

inline constexpr uint16_t core_event_space = 0;

// EventHeader::flags
inline constexpr uint32_t event_is_live = 1u << 0;
inline constexpr uint32_t event_dont_record = 1u << 1;

// EventHeader::type in the core space (only those this plug-in reads or writes).
inline constexpr uint16_t event_param_value = 5;
inline constexpr uint16_t event_param_mod = 6;
inline constexpr uint16_t event_param_gesture_begin = 7;
inline constexpr uint16_t event_param_gesture_end = 8;

// A new value (plain, in the range ParamInfo declares). -1 in note_id,
// port_index, channel and key means "all".
struct EventParamValue {
    EventHeader header;
    Id param_id = invalid_id;
    void* cookie = nullptr;
    int32_t note_id = -1;
    int16_t port_index = -1;
    int16_t channel = -1;
    int16_t key = -1;
    double value = 0.0;
};
static_assert(sizeof(EventParamValue) == 56);

// A modulation offset added to the value, in the same units.
struct EventParamMod {
    EventHeader header;
    Id param_id = invalid_id;
    void* cookie = nullptr;
    int32_t note_id = -1;
    int16_t port_index = -1;
    int16_t channel = -1;
    int16_t key = -1;
    double amount = 0.0;
};
static_assert(sizeof(EventParamMod) == 56);

// The user starts or ends a change of one parameter (plug-in to host).
struct EventParamGesture {
    EventHeader header;
    Id param_id = invalid_id;
};
static_assert(sizeof(EventParamGesture) == 20);

// Events sorted by time. [owned by the host, valid during the call]
struct InputEvents {
    void* ctx = nullptr;
    uint32_t (*size)(const InputEvents* list);
    // Null for an index out of range.
    const EventHeader* (*get)(const InputEvents* list, uint32_t index);
};
static_assert(sizeof(InputEvents) == 24);

struct OutputEvents {
    void* ctx = nullptr;
    // The host copies the event; false if it could not take it.
    bool (*try_push)(const OutputEvents* list, const EventHeader* event);
};
static_assert(sizeof(OutputEvents) == 16);

}  // namespace tarn::fw::clap
