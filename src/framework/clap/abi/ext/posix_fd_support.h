#pragma once
// "clap.posix-fd-support": the host watches file descriptors for the plug-in
// and calls it on its main thread when one is ready.

#include <cstdint>

#include "framework/clap/abi/plugin.h"

namespace tarn::fw::clap {

inline constexpr char ext_posix_fd_support[] = "clap.posix-fd-support";

// Flags of what to watch for, and of what happened.
inline constexpr uint32_t posix_fd_read = 1u << 0;
inline constexpr uint32_t posix_fd_write = 1u << 1;
inline constexpr uint32_t posix_fd_error = 1u << 2;

struct PluginPosixFdSupport {
    // [main-thread]
    void (*on_fd)(const Plugin* plugin, int fd, uint32_t flags);
};
static_assert(sizeof(PluginPosixFdSupport) == 8);

struct HostPosixFdSupport {
    // [main-thread]
    bool (*register_fd)(const Host* host, int fd, uint32_t flags);
    // [main-thread]
    bool (*modify_fd)(const Host* host, int fd, uint32_t flags);
    // [main-thread]
    bool (*unregister_fd)(const Host* host, int fd);
};
static_assert(sizeof(HostPosixFdSupport) == 24);

}  // namespace tarn::fw::clap
