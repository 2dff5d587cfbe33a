#pragma once
// e^x of a whole array of floats, bit for bit what std::exp gives for each, several at a time where
// the CPU allows it: the scattering power alone takes sixty exponentials a point.

#include <span>

namespace strategy {

// Whether BatchExp runs its own vector code: it does where the C library's expf takes its AVX2
// and FMA path, whose arithmetic that code repeats step for step; elsewhere it calls std::exp.
bool HasVectorExp();

// out[i] = std::exp(x[i]) for every i of `x`; `out` holds at least as many floats and may be `x`
// itself.
void BatchExp(std::span<const float> x, std::span<float> out);

// The vector code whatever HasVectorExp says, for the tests that compare it with std::exp; it
// needs a CPU with AVX2 and FMA.
void VectorExp(std::span<const float> x, std::span<float> out);

}  // namespace strategy
