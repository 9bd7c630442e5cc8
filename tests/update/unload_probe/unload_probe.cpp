// Unloads the test module while its update check waits for a name that the
// resolver never answers. It links no libcurl of its own, so once the module
// is gone only the module's own doing can keep libcurl mapped for the
// resolver's thread.
//
// Usage: unload_probe MODULE CACHE_DIR, with descriptor 3 the UDP socket the
// resolver sends its queries to. Prints "<ms in dlclose> <module gone 0/1>"
// and exits 0 once the resolver has given up and its thread has returned.

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    void* module = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    using Start = int (*)(const char*, const char*, const char*);
    const auto start = reinterpret_cast<Start>(::dlsym(module, "tarn_test_start_check"));
    if (start == nullptr || start("https://tarn-update.test", "", argv[2]) != 1) {
        return 4;
    }
    pollfd query{3, POLLIN, 0};
    if (::poll(&query, 1, 5000) != 1) {
        return 5;  // the resolver never asked
    }

    const auto before = std::chrono::steady_clock::now();
    ::dlclose(module);
    const auto took = std::chrono::steady_clock::now() - before;
    const bool gone = ::dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) == nullptr;

    // The resolver gives up after its time-out (see the test's resolv.conf);
    // a thread returning into unmapped code would crash the probe meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    std::printf("%lld %d\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                gone ? 1 : 0);
    return 0;
}
