// The block path's scans: the limit sits exactly on the threshold after the drive, the scan
// stops at the first frame over it in either channel, and the multiply rounds as the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/quiet_scan.h"

namespace tarn {
namespace {

TEST(QuietScan, LimitIsTheLargestInputThatStaysAtTheThresholdAfterTheDrive) {
    for (double t : {0.8413951416, 0.0630957344, 1.0, 1e-6})
        for (double d : {1.0, 1.2589254117941673, 15.848931924611133, 0.999}) {
            const float m = quiet_limit(t, d);
            EXPECT_LE(d * static_cast<double>(m), t) << t << " " << d;
            EXPECT_GT(d * static_cast<double>(std::nextafter(m, 1e30f)), t) << t << " " << d;
        }
}

TEST(QuietScan, StopsAtTheFirstFrameOverTheLimitInEitherChannel) {
    const float limit = 0.5f;
    for (std::uint32_t n : {1u, 7u, 8u, 9u, 100u, 256u})
        for (std::uint32_t loud = 0; loud <= n; loud += n / 5 + 1)
            for (int channel = 0; channel < 2; ++channel) {
                std::vector<float> a(n, -0.25f), b(n, 0.5f), peaks(n);
                if (loud < n) (channel ? b : a)[loud] = channel ? -0.5000001f : 0.75f;
                EXPECT_EQ(quiet_frames(a.data(), b.data(), n, limit, peaks.data()),
                          std::min(loud, n))
                    << n << " " << loud << " " << channel;
                for (std::uint32_t i = 0; i < std::min(loud, n); ++i)
                    ASSERT_EQ(peaks[i], 0.5f);
            }
}

TEST(QuietScan, ScaleRoundsAsTheLoopDoes) {
    std::vector<float> x;
    for (int i = 0; i < 37; ++i)
        x.push_back(static_cast<float>(std::sin(i * 0.37) * std::pow(10.0, -i % 9)));
    for (double drive : {1.0, 1.2589254117941673})
        for (double gain : {0.7943282347242815, 1.0}) {
            std::vector<float> y = x;
            scale(y.data(), static_cast<std::uint32_t>(y.size()), drive, gain);
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(y[i], static_cast<float>(gain * (drive * static_cast<double>(x[i]))))
                    << i;
        }
}

} // namespace
} // namespace tarn
