// A stand-in for the plug-in's shared library: its own copy of the update
// check, started through one C function, so a test can unload it mid-check.

#include <chrono>
#include <string>

#include "update/check_options.h"
#include "update/update_check.h"

extern "C" __attribute__((visibility("default"))) int tarn_test_start_check(const char* base_url,
                                                                           const char* ca_file,
                                                                           const char* cache_dir) {
    tarn::update::CheckOptions options;
    options.now = [] { return std::int64_t{1'800'000'000}; };
    options.cache_dir = cache_dir;
    options.base_url = base_url;
    options.ca_file = ca_file;
    options.timeout = std::chrono::seconds(10);  // the real one: unloading must not wait for it
    return tarn::update::start_update_check_with(std::move(options)) ? 1 : 0;
}
