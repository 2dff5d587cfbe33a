#include "strategy/batch_exp.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace strategy {
namespace {

using Limits = std::numeric_limits<float>;

std::uint32_t Bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Every `stride`-th float from `low` to `high` (both of one sign), in the order of their bits.
void AppendFloats(float low, float high, std::uint32_t stride, std::vector<float>& x) {
    std::uint32_t from = Bits(low);
    std::uint32_t to = Bits(high);
    if (from > to) {
        std::swap(from, to);
    }
    for (std::uint64_t bits = from; bits <= to; bits += stride) {
        x.push_back(FromBits(static_cast<std::uint32_t>(bits)));
    }
}

// clang-format off
const float kSingleArguments[] = {
    0.0F, -0.0F, 1.0F, -1.0F, Limits::min(), -Limits::denorm_min(), Limits::max(), -Limits::max(),
    Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(), -Limits::quiet_NaN(),
    Limits::signaling_NaN(),
    0x1.62e42ep6F,    // the largest argument with a finite result
    -0x1.9fe368p6F,   // the smallest with a result above zero
    -0x1.9d1d9ep6F,   // below it e^x is less than the smallest denormal
    -0x1.f8cbb2p+5F,  // glibc's expf with and without FMA differ here ...
    0x1.04845ep+5F,   // ... and here, and nowhere else
};
// clang-format on

// Whole vectors of eight: a remainder would go to std::exp itself.
void PadToEight(std::vector<float>& x) {
    while (x.size() % 8 != 0) {
        x.push_back(-1.0F);
    }
}

// Arguments where an exponential that is only nearly glibc's would show: single values, a sample
// of all bit patterns (every sign and exponent, denormals, infinities, NaNs), a denser one of the
// arguments of meridos (-88 to 0), and every float where results turn denormal and then zero,
// where glibc leaves its fast path and where it overflows.
std::vector<float> Arguments() {
    std::vector<float> x(std::begin(kSingleArguments), std::end(kSingleArguments));
    AppendFloats(0.0F, FromBits(0x7fffffff), 1021, x);
    AppendFloats(-0.0F, FromBits(0xffffffff), 1021, x);
    AppendFloats(-88.0F, -0.0F, 509, x);
    AppendFloats(-104.0F, -87.0F, 1, x);
    AppendFloats(87.0F, 89.0F, 1, x);
    PadToEight(x);
    return x;
}

// How many results of `exp` differ from std::exp in any bit, and the first few.
template <typename Exp>
std::string Differences(const std::vector<float>& x, Exp exp) {
    std::vector<float> out(x.size());
    exp(x, out);
    std::ostringstream text;
    text << std::hexfloat;
    long count = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float expected = std::exp(x[i]);
        if (Bits(out[i]) != Bits(expected)) {
            if (++count <= 5) {
                text << "exp(" << x[i] << ") = " << out[i] << ", not " << expected << "\n";
            }
        }
    }
    if (count > 0) {
        text << count << " of " << x.size() << " differ";
    }
    return text.str();
}

TEST(BatchExp, VectorCodeGivesStdExpBitForBit) {
    // The vector code repeats glibc's expf as it runs with AVX2 and FMA; with glibc on another
    // path (another CPU, or tunables) the two need not agree.
    if (!HasVectorExp()) {
        GTEST_SKIP() << "the C library's expf does not use AVX2 and FMA here";
    }
    EXPECT_EQ(Differences(Arguments(), VectorExp), "");
}

TEST(BatchExp, GivesStdExpForAnyLengthAndAnyPlaceOfASpecialArgument) {
    // Lengths around the eight of a vector; one argument off the fast path (an underflow, an
    // overflow, a NaN) at each place in turn.
    for (const float special : {-120.0F, 100.0F, Limits::quiet_NaN()}) {
        for (std::size_t length = 0; length <= 20; ++length) {
            for (std::size_t place = 0; place <= length; ++place) {
                SCOPED_TRACE(::testing::Message()
                             << special << " length " << length << " place " << place);
                std::vector<float> x(length);
                for (std::size_t i = 0; i < length; ++i) {
                    x[i] = -0.37F * static_cast<float>(i) + 1.5F;
                }
                if (place < length) {
                    x[place] = special;
                }
                ASSERT_EQ(Differences(x, BatchExp), "");
            }
        }
    }
}

TEST(BatchExp, MayWorkInPlace) {
    std::vector<float> x(std::begin(kSingleArguments), std::end(kSingleArguments));
    AppendFloats(-88.0F, -0.0F, 65521, x);
    PadToEight(x);
    const std::vector<float> before = x;
    BatchExp(x, x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (Bits(x[i]) != Bits(std::exp(before[i]))) {
            FAIL() << std::hexfloat << "exp(" << before[i] << ") became " << x[i];
        }
    }
}

}  // namespace
}  // namespace strategy
