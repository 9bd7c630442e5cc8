#pragma once
// The logger's destination for Tarn: the environment variable TARN_LOG.
// Every entry point a host may call first sets it up (once per process).

#include "framework/log.h"

namespace tarn {

inline void set_up_log() { fw::log::init_once("TARN_LOG"); }

}  // namespace tarn
