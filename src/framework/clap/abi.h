#pragma once
// Our declarations of the CLAP 1.2.2 binary interface: the core and the
// extensions this framework implements or asks the host for.

#include "framework/clap/abi/base.h"
#include "framework/clap/abi/entry.h"
#include "framework/clap/abi/events.h"
#include "framework/clap/abi/plugin.h"
#include "framework/clap/abi/process.h"
#include "framework/clap/abi/stream.h"
#include "framework/clap/abi/ext/audio_ports.h"
#include "framework/clap/abi/ext/audio_ports_config.h"
#include "framework/clap/abi/ext/latency.h"
#include "framework/clap/abi/ext/params.h"
#include "framework/clap/abi/ext/remote_controls.h"
#include "framework/clap/abi/ext/render.h"
#include "framework/clap/abi/ext/state.h"
#include "framework/clap/abi/ext/tail.h"
#include "framework/clap/abi/ext/track_info.h"
#include "framework/clap/abi/ext/gui.h"
#include "framework/clap/abi/ext/posix_fd_support.h"
#include "framework/clap/abi/ext/timer_support.h"
