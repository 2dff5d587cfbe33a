#include "strategy/batch_exp.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

// The vector code needs x86-64 and glibc's record of the CPU features it uses, whose header is
// written for C and GCC: clang's C++ has no _Bool, so a clang build calls std::exp throughout.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    __has_include(<sys/platform/x86.h>)
#include <immintrin.h>
#include <sys/platform/x86.h>
#define TORVIK_VECTOR_EXP 1
#endif

namespace strategy {

namespace {

void ScalarExp(std::span<const float> x, std::span<float> out) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        out[i] = std::exp(x[i]);
    }
}

#ifdef TORVIK_VECTOR_EXP

// The reports must not change by a bit, so the vector code does exactly what glibc's expf does
// on a CPU with AVX2 and FMA (its __expf_fma), in double precision:
//   x 32 / ln 2 = k + r, k the nearest integer, |r| <= 1/2;
//   e^x = 2^(k/32) 2^(r/32) ~ s (C0 r^3 + C1 r^2 + C2 r + 1), s = 2^(k/32) from a table,
// with a fused multiply-add wherever glibc's compiler fused one and nowhere else: five of them,
// among them both uses of x 32 / ln 2, which take that product unrounded. This file is built with
// -ffp-contract=off so that the compiler fuses no other product into a sum. Arguments that glibc
// treats apart (|x| >= 88, infinities, NaN: overflow, underflow, errno) go to std::exp itself.

// 2^(i/32) as IEEE doubles with i << 47 taken off, so that adding k << 47 both picks the entry
// and scales it by 2^(k div 32). These are the bits of glibc's table (2^(i/32) rounded to
// nearest); a test compares the results with std::exp across the whole range of floats. long
// long for the gather instruction.
alignas(32) constexpr std::array<long long, 32> kTwoToTheIth32 = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

constexpr double kInvLn2Times32 = 0x1.71547652b82fep+5;
// Adding 1.5 * 2^52 rounds a double below 2^51 in magnitude to an integer, kept in the low bits.
constexpr double kShift = 0x1.8p52;
// The polynomial in r; its coefficients carry the powers of 1/32.
constexpr double kC0 = 0x1.c6af84b912394p-20;
constexpr double kC1 = 0x1.ebfce50fac4f3p-13;
constexpr double kC2 = 0x1.62e42ff0c52d6p-6;

// Top 12 bits of a float (sign dropped) from which glibc leaves its fast path: those of 88.0F.
constexpr int kFirstSpecialTop = 0x42b;

constexpr std::size_t kLanes = 8;

__attribute__((target("avx2,fma"))) __m128 ExpOfFour(__m128 x) {
    const __m256d xd = _mm256_cvtps_pd(x);
    const __m256d invLn2 = _mm256_set1_pd(kInvLn2Times32);
    const __m256d shift = _mm256_set1_pd(kShift);
    __m256d kd = _mm256_fmadd_pd(invLn2, xd, shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    kd = _mm256_sub_pd(kd, shift);
    const __m256d r = _mm256_fmsub_pd(invLn2, xd, kd);
    const __m256i entry = _mm256_i64gather_epi64(kTwoToTheIth32.data(),
                                                 _mm256_and_si256(ki, _mm256_set1_epi64x(31)), 8);
    const __m256d s = _mm256_castsi256_pd(_mm256_add_epi64(entry, _mm256_slli_epi64(ki, 47)));
    const __m256d z = _mm256_fmadd_pd(_mm256_set1_pd(kC0), r, _mm256_set1_pd(kC1));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(_mm256_set1_pd(kC2), r, _mm256_set1_pd(1.0));
    y = _mm256_fmadd_pd(z, r2, y);
    return _mm256_cvtpd_ps(_mm256_mul_pd(y, s));
}

__attribute__((target("avx2,fma"))) void EightAtATime(std::span<const float> x,
                                                      std::span<float> out) {
    const std::size_t whole = x.size() - x.size() % kLanes;
    const __m256i topMask = _mm256_set1_epi32(0x7ff);
    const __m256i lastOrdinaryTop = _mm256_set1_epi32(kFirstSpecialTop - 1);
    for (std::size_t i = 0; i < whole; i += kLanes) {
        const __m256 v = _mm256_loadu_ps(&x[i]);
        const __m256i top =
            _mm256_and_si256(_mm256_srli_epi32(_mm256_castps_si256(v), 20), topMask);
        const __m256i special = _mm256_cmpgt_epi32(top, lastOrdinaryTop);
        if (_mm256_testz_si256(special, special) == 0) {
            ScalarExp(x.subspan(i, kLanes), out.subspan(i, kLanes));
            continue;
        }
        const __m128 low = ExpOfFour(_mm256_castps256_ps128(v));
        const __m128 high = ExpOfFour(_mm256_extractf128_ps(v, 1));
        _mm256_storeu_ps(&out[i], _mm256_set_m128(high, low));
    }
    ScalarExp(x.subspan(whole), out.subspan(whole));
}

#endif

}  // namespace

bool HasVectorExp() {
#ifdef TORVIK_VECTOR_EXP
    // glibc's choice of expf, tunables included, and no cpuid of our own: in a virtual machine
    // each one traps to the host at some microseconds.
    static const bool has = CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA);
    return has;
#else
    return false;
#endif
}

void BatchExp(std::span<const float> x, std::span<float> out) {
    assert(out.size() >= x.size());
#ifdef TORVIK_VECTOR_EXP
    if (HasVectorExp()) {
        EightAtATime(x, out);
        return;
    }
#endif
    ScalarExp(x, out);
}

void VectorExp(std::span<const float> x, std::span<float> out) {
    assert(out.size() >= x.size());
#ifdef TORVIK_VECTOR_EXP
    EightAtATime(x, out);
#else
    ScalarExp(x, out);
#endif
}

}  // namespace strategy
