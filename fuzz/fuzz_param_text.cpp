// Every parameter's text parser over hostile text: an accepted text must give
// a finite normalized value in [0, 1], which the parameter then takes and
// formats without trouble.

#include "plugin/tarn_params.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tarn::TarnParams& params = *new tarn::TarnParams; // parsers keep no state
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (tarn::fw::Param* p : params.all()) {
        const std::optional<float> normalized = p->parse(text);
        if (!normalized) continue;
        if (!std::isfinite(*normalized) || *normalized < 0.0f || *normalized > 1.0f) {
            std::fprintf(stderr, "fuzz: %.*s gave %g\n", static_cast<int>(p->id().size()),
                         p->id().data(), static_cast<double>(*normalized));
            std::abort();
        }
        (void)p->text(*normalized, true);
    }
    return 0;
}
