/*
 * Builds a simulated powder-diffraction refinement result in memory from an Options value.
 * GeneratePlotFile gets each phase's reflection list, either from cubic structure factors or as
 * synthetic lines, and spreads every reflection onto the step grid twice: once as the observed
 * truth and once as a slightly shifted, narrower model. It then adds the background and Gaussian
 * counting noise, and formats a fixed-column text file plus a little-endian float companion.
 * Random is the only helper with state; its xorshift32 sequence makes the noise repeat for a given
 * seed. ExampleOptions and ManyPhases supply the phase lists that callers put into Options.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated DBWS plot files (and their ".bin" curve companions) for the example, the tests and
// the benchmarks: cubic phases with real structure factors, pseudo-Voigt peaks with K-alpha1/2
// doublets, a sloping background with an amorphous hump and counting noise.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plotfile {

inline constexpr double kPi = 3.14159265358979323846;

// Bravais centring and motif of the simulated cubic structures.
enum class Structure { Diamond, RockSalt, Fluorite, FccMetal, BccMetal, Primitive };

struct PhaseSpec {
    std::string name;
    Structure structure = Structure::Primitive;
    double latticeA = 5.0;  // angstrom
    double scale = 1.0;     // relative weight of the phase
    // Used unchecked as an index into the nine-entry kFormFactors table, so it must lie in 0..8;
    // the same holds for elementB.
    int elementA = 0;       // index into kFormFactors (cation / metal)
    int elementB = 0;       // anion, for the two-atom motifs
};

enum class ReflectionStyle {
    Full,         // 1X,F8.3,2X,I1,3I4,G10.4: position, line code, hkl, intensity
    NoLineCodes,  // as Full, with line code 0 (the reader pairs the lines itself)
    PositionOnly  // 1X,F8.3 only, as written by programs that give no hkl
};

// The grid is start + i * step for i in 0..points-1; with the defaults the last point is 10 + 3999
// * 0.03 = 129.97.
struct Options {
    std::string title = "Simulated powder pattern";
    double start = 10.0;  // 2-theta of point 0
    double step = 0.03;
    int points = 4000;
    bool withReflections = true;  // " NO. OF PHASESZ " variant, else " THMINZ"
    ReflectionStyle style = ReflectionStyle::Full;
    std::vector<PhaseSpec> phases;
    // When > 0, every phase gets exactly this many reflection lines (synthetic positions spread
    // over the range, hkl counted up), for capacity tests; 0 simulates the real reflections.
    int reflectionsPerPhase = 0;
    // The summed truth profiles are scaled so that their highest point reaches this value before
    // the background and noise are added.
    double peakCounts = 9000.0;  // height of the strongest observed peak above background
    std::uint32_t seed = 12345;
    double lambda1 = 1.540593;  // Cu K-alpha1
    double lambda2 = 1.544427;  // Cu K-alpha2
};

struct Reflection {
    double twoTheta = 0;
    // For simulated reflections, 1 marks the K-alpha1 line and 2 its K-alpha2 partner; synthetic
    // reflections alternate between 1 and 2.
    int lineCode = 0;
    int h = 0, k = 0, l = 0;
    double intensity = 0;
};

struct Generated {
    std::string plot;  // the text file
    std::string bin;   // refined background and single-phase curves, 4-byte little-endian reals
    // Intensities here are the rescaled values written to the file (strongest 5000.0), not the raw
    // simulated ones.
    std::vector<std::vector<Reflection>> reflections;  // per phase, as written
    std::vector<float> yObs, yCalc;                    // as written (whole counts)
};

// Cromer-Mann coefficients a1 b1 a2 b2 a3 b3 a4 b4 c.
struct FormFactor {
    const char* symbol;
    std::array<double, 9> c;
};
// clang-format off
inline constexpr std::array<FormFactor, 9> kFormFactors = {{
    {"Si", {6.2915, 2.4386, 3.0353, 32.3337, 1.9891, 0.6785, 1.5410, 81.6937, 1.1407}},
    {"Mg", {5.4204, 2.8275, 2.1735, 79.2611, 1.2269, 0.3808, 2.3073, 7.1937, 0.8584}},
    {"O",  {3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.8670, 32.9089, 0.2508}},
    {"Na", {4.7626, 3.2850, 3.1736, 8.8422, 1.2674, 0.3136, 1.1128, 129.424, 0.6760}},
    {"Cl", {11.4604, 0.0104, 7.1962, 1.1662, 6.2556, 18.5194, 1.6455, 47.7784, -9.5574}},
    {"Ce", {21.1671, 2.8137, 19.7695, 0.2266, 11.8513, 17.6083, 3.3304, 127.113, 1.8626}},
    {"F",  {3.5392, 10.2825, 2.6412, 4.2944, 1.5170, 0.2615, 1.0243, 26.1476, 0.2776}},
    {"Cu", {13.3380, 3.5828, 7.1676, 0.2470, 5.6158, 11.3966, 1.6735, 64.8126, 1.1910}},
    {"W",  {29.0818, 1.7203, 15.4300, 9.2259, 14.4327, 0.3217, 5.1198, 57.0560, 9.8875}},
}};
// clang-format on

inline double ScatteringFactor(int element, double sinThetaOverLambda) {
    // Evaluates f(s) = c + sum of a_i * exp(-b_i * s^2) with s = sin(theta)/lambda; at s = 0
    // silicon gives 6.2915 + 3.0353 + 1.9891 + 1.5410 + 1.1407 = 13.9976, close to its 14
    // electrons.
    const auto& c = kFormFactors[static_cast<std::size_t>(element)].c;
    const double s2 = sinThetaOverLambda * sinThetaOverLambda;
    double f = c[8];
    for (std::size_t i = 0; i < 4; ++i) {
        f += c[2 * i] * std::exp(-c[2 * i + 1] * s2);
    }
    return f;
}

// |F|^2 of a cubic structure for reflection hkl (0 for a systematic absence).
inline double StructureFactorSquared(const PhaseSpec& p, int h, int k, int l, double stl) {
    // The odd test uses != 0, so it also holds for negative indices, where C++ % yields -1; mixed
    // parity makes both flags false.
    const bool allEven = h % 2 == 0 && k % 2 == 0 && l % 2 == 0;
    const bool allOdd = h % 2 != 0 && k % 2 != 0 && l % 2 != 0;
    const double fa = ScatteringFactor(p.elementA, stl);
    const double fb = ScatteringFactor(p.elementB, stl);
    switch (p.structure) {
        // For example 220 (sum 4) gives 64 f^2, 111 gives 32 f^2, and 200 (even, sum 2) is absent.
        case Structure::Diamond:
            if (allOdd) {
                return 32.0 * fa * fa;
            }
            if (allEven && (h + k + l) % 4 == 0) {
                return 64.0 * fa * fa;
            }
            return 0.0;
        // Cation and anion add for all-even hkl and subtract for all-odd, so the odd reflections
        // of MgO come out weak; mixed parity is absent, as in any face-centred cell.
        case Structure::RockSalt:
            if (allEven) {
                return 16.0 * (fa + fb) * (fa + fb);
            }
            return allOdd ? 16.0 * (fa - fb) * (fa - fb) : 0.0;
        // For all-even hkl the anion pair adds when h+k+l is a multiple of 4 and subtracts
        // otherwise; for example 200 gives 16 (fa - 2 fb)^2.
        case Structure::Fluorite:
            if (allOdd) {
                return 16.0 * (fa * fa + 4.0 * fb * fb);
            }
            if (allEven) {
                const double sign = (h + k + l) % 4 == 0 ? 1.0 : -1.0;
                return 16.0 * (fa + sign * 2.0 * fb) * (fa + sign * 2.0 * fb);
            }
            return 0.0;
        case Structure::FccMetal:
            return allEven || allOdd ? 16.0 * fa * fa : 0.0;
        // Body-centring allows only an even h+k+l: 110 stays and 100 is absent.
        case Structure::BccMetal:
            return (h + k + l) % 2 == 0 ? 4.0 * fa * fa : 0.0;
        case Structure::Primitive:
            return fa * fa;
    }
    // Reached only for a Structure value outside the listed enumerators.
    return 0.0;
}

// Number of symmetry-equivalent planes of {hkl} in m-3m (h >= k >= l >= 0).
inline int Multiplicity(int h, int k, int l) {
    // Relies on h >= k >= l >= 0, so checking the pairs h,k and k,l finds any equal pair.
    // Examples: 100 gives 6, 110 gives 12, 210 gives 24, 111 gives 8, 211 gives 24 and 321 gives
    // 48.
    const int zeros = (h == 0) + (k == 0) + (l == 0);
    const bool twoEqual = h == k || k == l;
    const bool allEqual = h == k && k == l;
    if (zeros == 2) {
        return 6;
    }
    if (zeros == 1) {
        return twoEqual ? 12 : 24;
    }
    if (allEqual) {
        return 8;
    }
    return twoEqual ? 24 : 48;
}

class Random {  // xorshift32: deterministic across platforms
public:
    // Zero is a fixed point of xorshift (the state would stay 0 forever), so seed 0 is replaced by
    // 1.
    explicit Random(std::uint32_t seed) : state_(seed == 0 ? 1U : seed) {}
    double Uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Adding 0.5 before dividing by 2^32 keeps the result strictly between 0 and 1, so log(u1)
        // in Gauss never sees zero.
        return (static_cast<double>(state_) + 0.5) / 4294967296.0;
    }
    double Gauss() {
        // Box-Muller transform: each call consumes two uniforms and returns one standard normal
        // value.
        const double u1 = Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::uint32_t state_;
};

inline std::string FormatFixed(double value, int width, int decimals) {
    std::array<char, 64> buf{};
    std::snprintf(buf.data(), buf.size(), "%*.*f", width, decimals, value);
    std::string s(buf.data());
    // A value too wide for the field becomes all asterisks, as in Fortran output; for example
    // 123456.7 at width 7 with 1 decimal gives "*******".
    if (static_cast<int>(s.size()) > width) {
        return std::string(static_cast<std::size_t>(width), '*');
    }
    return s;
}

inline std::string FormatInt(long value, int width) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%*ld", width, value);
    std::string s(buf.data());
    if (static_cast<int>(s.size()) > width) {
        return std::string(static_cast<std::size_t>(width), '*');
    }
    return s;
}

// Fortran G10.4 as the refinement program writes it: F form with 4 trailing blanks in the
// range 0.1 .. 10^4, E form otherwise.
inline std::string FormatG104(double v) {
    // Every branch aims at 10 characters. 123.456 gives 3 digits, so it is written as F6.1 "
    // 123.5" plus four blanks; 0.5 gives "0.5000" plus four blanks.
    const double a = std::fabs(v);
    if (a == 0.0) {
        return "  0.000    ";
    }
    // The upper bound is 9999.5 rather than 10000 because anything from 9999.5 up would round to
    // five digits in the F5.0 branch.
    if (a >= 0.1 && a < 9999.5) {
        const int digits = a < 1.0 ? 0 : static_cast<int>(std::floor(std::log10(a))) + 1;
        if (digits == 4) {
            return FormatFixed(v, 5, 0) + ".    ";
        }
        return FormatFixed(v, 6, 4 - digits) + "    ";
    }
    std::array<char, 32> buf{};
    // The exponent is one more than floor(log10), which puts the mantissa in 0.1..1: 0.05 gives
    // exponent -1 and "0.5000E-01".
    const int exponent = static_cast<int>(std::floor(std::log10(a))) + 1;
    const double mantissa = v / std::pow(10.0, exponent);
    std::snprintf(buf.data(), buf.size(), "%6.4fE%+03d", mantissa, exponent);
    std::string s(buf.data());
    // A three-digit exponent makes 11 characters; dropping the leading 0 restores 10, as in
    // ".1000E+100".
    if (s.size() > 10 && s[0] == '0') {
        s.erase(0, 1);
    }
    while (s.size() < 10) {
        s.insert(0, " ");
    }
    return s;
}

// Fortran F9.0 / F8.0: a whole number followed by its decimal point.
inline std::string FormatCount(double v, int width) {
    // Rounds to a whole count and appends the point: 123.4 at width 9 becomes "     123.".
    return FormatFixed(std::round(v), width - 1, 0) + ".";
}

inline double KAlpha2Position(double twoTheta1, double lambda1, double lambda2) {
    // Bragg's law at a fixed d spacing: sin(theta2) = sin(theta1) * lambda2 / lambda1. With the
    // default copper lines, the peak at 28.44 degrees moves to about 28.51 degrees; s >= 1 means
    // no diffraction and is pinned at 180.
    const double s = std::sin(twoTheta1 * kPi / 360.0) * lambda2 / lambda1;
    return s >= 1.0 ? 180.0 : 360.0 / kPi * std::asin(s);
}

// Caglioti half width and the pseudo-Voigt profile (unit area), 2-theta in degrees.
inline double Fwhm(double twoTheta, double widening) {
    // Caglioti form with U 0.012, V -0.004, W 0.006 in tan(theta); the floor 0.0025 keeps the
    // width at 0.05 degrees or more. At 90 degrees, t = 1 gives sqrt(0.014), about 0.118, times
    // widening.
    const double t = std::tan(twoTheta * kPi / 360.0);
    return widening * std::sqrt(std::max(0.0025, 0.012 * t * t - 0.004 * t + 0.006));
}

inline double PseudoVoigt(double dx, double fwhm, double eta) {
    // Both parts have unit area, so the mix does too; at dx = 0 the Gaussian is about 0.939/fwhm
    // and the Lorentzian about 0.637/fwhm.
    const double g = std::sqrt(4.0 * std::log(2.0) / kPi) / fwhm *
                     std::exp(-4.0 * std::log(2.0) * dx * dx / (fwhm * fwhm));
    const double lor = 2.0 / (kPi * fwhm) / (1.0 + 4.0 * dx * dx / (fwhm * fwhm));
    return eta * lor + (1.0 - eta) * g;
}

inline double Background(double tt) {
    // A low-angle decay plus the amorphous hump centred at 27 degrees plus a slope; at 10 degrees
    // this is about 140 + 181.9 + 2.0 + 2.5 = 326.4.
    return 140.0 + 260.0 * std::exp(-(tt - 5.0) / 14.0) +
           70.0 * std::exp(-((tt - 27.0) / 9.0) * ((tt - 27.0) / 9.0)) + 0.25 * tt;
}

inline std::vector<Reflection> SimulateReflections(const PhaseSpec& p,
                                                   const Options& o,
                                                   double lastTwoTheta) {
    std::vector<Reflection> out;
    // Indices are bounded through d_min = lambda / (2 sin theta_max): h can be at most 2 a
    // sin(theta_max) / lambda. For silicon over 10..129.97 degrees this is int(6.39) + 1 = 7.
    const double sinMax = std::sin(std::min(lastTwoTheta, 179.0) * kPi / 360.0);
    const int hMax = static_cast<int>(2.0 * p.latticeA * sinMax / o.lambda1) + 1;
    // Enumerating h >= k >= l >= 0 gives one representative per form and meets Multiplicity's
    // precondition; 000 is skipped below.
    for (int h = 0; h <= hMax; ++h) {
        for (int k = 0; k <= h; ++k) {
            for (int l = 0; l <= k; ++l) {
                if (h == 0) {
                    continue;
                }
                const double d = p.latticeA / std::sqrt(double(h * h + k * k + l * l));
                const double s = o.lambda1 / (2.0 * d);
                if (s >= 1.0) {
                    continue;
                }
                const double tt = 360.0 / kPi * std::asin(s);
                if (tt < o.start || tt > lastTwoTheta) {
                    continue;
                }
                // sin(theta)/lambda equals 1/(2d) by Bragg's law, so it is computed without the
                // angle.
                const double stl = 1.0 / (2.0 * d);
                const double f2 = StructureFactorSquared(p, h, k, l, stl);
                // Systematic absences return exactly 0 from StructureFactorSquared; the small
                // threshold drops them.
                if (f2 < 1e-6) {
                    continue;
                }
                const double th = tt * kPi / 360.0;
                // Lorentz-polarisation factor (1 + cos^2 2theta) / (sin^2 theta cos theta).
                const double lp = (1.0 + std::cos(2 * th) * std::cos(2 * th)) /
                                  (std::sin(th) * std::sin(th) * std::cos(th));
                const double debye = std::exp(-2.0 * 0.5 * stl * stl);
                Reflection r;
                r.twoTheta = tt;
                r.lineCode = 1;
                r.h = h;
                r.k = k;
                r.l = l;
                r.intensity = Multiplicity(h, k, l) * f2 * lp * debye;
                out.push_back(r);
                // The K-alpha2 copy keeps the hkl at half the intensity and is dropped only when
                // it falls beyond the last point.
                Reflection r2 = r;
                r2.twoTheta = KAlpha2Position(tt, o.lambda1, o.lambda2);
                r2.lineCode = 2;
                r2.intensity = 0.5 * r.intensity;
                if (r2.twoTheta <= lastTwoTheta) {
                    out.push_back(r2);
                }
            }
        }
    }
    // A stable sort leaves lines at the same 2-theta in their generation order, with each K-alpha1
    // line before its own K-alpha2 line.
    std::stable_sort(out.begin(), out.end(), [](const Reflection& a, const Reflection& b) {
        return a.twoTheta < b.twoTheta;
    });
    return out;
}

inline std::vector<Reflection> SyntheticReflections(int count,
                                                    int phaseNo,
                                                    const Options& o,
                                                    double lastTwoTheta) {
    std::vector<Reflection> out;
    const double span = lastTwoTheta - o.start;
    for (int i = 0; i < count; ++i) {
        Reflection r;
        // Spreads count lines evenly inside the range, with each phase shifted by a tenth of a
        // slot so that phases do not coincide. For count 3, phase 1, start 10 and a span of 100,
        // the first line sits at 10 + 100 * 0.6 / 4 = 25.
        r.twoTheta = o.start + span * (i + 0.5 + 0.1 * phaseNo) / (count + 1);
        r.lineCode = 1 + i % 2;
        r.h = 1 + i % 9;
        r.k = (i / 9) % 9;
        r.l = phaseNo % 9;
        // Intensities cycle through 10..1009, so every synthetic line has a positive height.
        r.intensity = 10.0 + (i * 37 + phaseNo * 11) % 1000;
        out.push_back(r);
    }
    return out;
}

inline void AppendLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

inline void AppendFloatLe(std::string& out, float v) {
    // Writes the bytes of the float's bit pattern lowest first, so the companion is little-endian
    // whatever the host byte order.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((bits >> (8 * i)) & 0xFFU);
    }
}

inline Generated GeneratePlotFile(const Options& o) {
    Generated g;
    // At least one point is generated even when points is 0 or negative.
    const int n = std::max(o.points, 1);
    const double last = o.start + (n - 1) * o.step;
    const std::size_t np = static_cast<std::size_t>(n);
    const std::size_t phaseCount = o.phases.size();

    // Peak profiles: "observed" truth and the slightly misfitting "calculated" model, so that
    // the difference curve looks like the residual of a real refinement.
    std::vector<std::vector<double>> phaseTruth(phaseCount, std::vector<double>(np, 0.0));
    // One profile array per phase and per pass; both are filled for each reflection below.
    std::vector<std::vector<double>> phaseModel(phaseCount, std::vector<double>(np, 0.0));
    for (std::size_t p = 0; p < phaseCount; ++p) {
        const PhaseSpec& spec = o.phases[p];
        std::vector<Reflection> refs =
            o.reflectionsPerPhase > 0
                ? SyntheticReflections(o.reflectionsPerPhase, static_cast<int>(p) + 1, o, last)
                : SimulateReflections(spec, o, last);
        for (const Reflection& r : refs) {
            for (int pass = 0; pass < 2; ++pass) {
                // Pass 0 is the observed truth; pass 1 is the model, 4% narrower, 0.004 degrees
                // higher and less Lorentzian.
                const double fwhm = Fwhm(r.twoTheta, pass == 0 ? 1.0 : 0.96);
                const double shift = pass == 0 ? 0.0 : 0.004;
                const double eta = pass == 0 ? 0.55 : 0.45;
                std::vector<double>& dest = pass == 0 ? phaseTruth[p] : phaseModel[p];
                const double center = r.twoTheta + shift;
                // Each profile is summed only within 12 FWHM of its centre, clamped to the grid,
                // so a peak's cost does not grow with the number of points.
                const int lo =
                    std::max(0, static_cast<int>((center - 12 * fwhm - o.start) / o.step));
                const int hi =
                    std::min(n - 1, static_cast<int>((center + 12 * fwhm - o.start) / o.step) + 1);
                for (int i = lo; i <= hi; ++i) {
                    const double tt = o.start + i * o.step;
                    dest[static_cast<std::size_t>(i)] +=
                        spec.scale * r.intensity * PseudoVoigt(tt - center, fwhm, eta);
                }
            }
        }
        g.reflections.push_back(std::move(refs));
    }
    // Starting from a tiny positive value keeps the division finite when no phase puts any peak on
    // the grid.
    double peakMax = 1e-30;
    for (std::size_t i = 0; i < np; ++i) {
        double sum = 0;
        for (std::size_t p = 0; p < phaseCount; ++p) {
            sum += phaseTruth[p][i];
        }
        peakMax = std::max(peakMax, sum);
    }
    // Makes the tallest summed truth point equal peakCounts; with no phases the patterns are
    // background only.
    const double norm = phaseCount == 0 ? 0.0 : o.peakCounts / peakMax;

    Random random(o.seed);
    g.yObs.resize(np);
    g.yCalc.resize(np);
    std::vector<double> back(np);
    for (std::size_t i = 0; i < np; ++i) {
        const double tt = o.start + static_cast<double>(i) * o.step;
        back[i] = Background(tt);
        double truth = back[i];
        // The model background (0.995 x + 0.4) and the 1.01 peak scale below leave a small
        // residual everywhere.
        double model = back[i] * 0.995 + 0.4;
        for (std::size_t p = 0; p < phaseCount; ++p) {
            truth += norm * phaseTruth[p][i];
            model += norm * 1.01 * phaseModel[p][i];
        }
        // Counting noise with standard deviation sqrt(truth), clamped at zero. Gauss draws two
        // uniforms per point, so the values depend on both the seed and the point order.
        const double observed = std::max(0.0, truth + std::sqrt(truth) * random.Gauss());
        g.yObs[i] = static_cast<float>(std::round(observed));
        g.yCalc[i] = static_cast<float>(std::round(model));
    }

    // Written intensities are relative, the strongest reflection of the file at 5000.
    double refMax = 0.0;
    for (const auto& refs : g.reflections) {
        for (const Reflection& r : refs) {
            refMax = std::max(refMax, r.intensity);
        }
    }
    for (auto& refs : g.reflections) {
        for (Reflection& r : refs) {
            // Rounds to one decimal on a scale where the strongest reflection is 5000.0; a
            // reflection of half that strength gives 2500.0.
            r.intensity = refMax > 0 ? std::round(r.intensity / refMax * 50000.0) / 10.0 : 0.0;
        }
    }

    std::string& f = g.plot;
    std::string title = o.title;
    // The title line is padded or cut to exactly 70 columns.
    title.resize(70, ' ');
    AppendLine(f, title);
    if (o.withReflections) {
        AppendLine(f, " NO. OF PHASESZ   " + FormatInt(static_cast<long>(phaseCount), 3));
        // Per-phase reflection counts, 8 per line from column 38.
        std::string line = " NUMBER OF REFLECTIONS IN EACH PHASE:";
        std::size_t onLine = 0;
        for (std::size_t p = 0; p < phaseCount; ++p) {
            // Taken modulo 10000 so each count fits its I4 field.
            line += FormatInt(static_cast<long>(g.reflections[p].size() % 10000), 4);
            // After eight counts, and only if more follow, the line is flushed and continued under
            // 37 blanks, which keeps the counts starting at column 38.
            if (++onLine == 8 && p + 1 < phaseCount) {
                AppendLine(f, line);
                line = std::string(37, ' ');
                onLine = 0;
            }
        }
        AppendLine(f, line);
        AppendLine(f, " REFLECTION LIST: 2THETA, LINE (1=KA1,2=KA2), H K L, INTENSITY");
        AppendLine(f, "   2THETA   C   H   K   L  INTENSITY");
        for (std::size_t p = 0; p < phaseCount; ++p) {
            AppendLine(f, " PHASE " + std::to_string(p + 1) + ": " + o.phases[p].name);
            for (const Reflection& r : g.reflections[p]) {
                std::string rl = " " + FormatFixed(r.twoTheta, 8, 3);
                if (o.style != ReflectionStyle::PositionOnly) {
                    const int code = o.style == ReflectionStyle::Full ? r.lineCode : 0;
                    // The line code goes into a one-column I1 field, hence the modulo 10.
                    rl += "  " + std::to_string(code % 10) + FormatInt(r.h, 4) + FormatInt(r.k, 4) +
                          FormatInt(r.l, 4) + FormatG104(r.intensity);
                }
                AppendLine(f, rl);
            }
            AppendLine(f, "");
        }
    } else {
        AppendLine(f, " THMINZ " + FormatFixed(o.start, 7, 3));
    }
    // Modulo 10000 keeps the point count within its four columns.
    AppendLine(f, " NPTSZ " + FormatInt(n % 10000, 4));
    AppendLine(f, " THMINZ " + FormatFixed(o.start, 7, 3));
    AppendLine(f, " STEPZ  " + FormatFixed(o.step, 6, 3));
    AppendLine(f, "     YOBS    YCALC");
    for (std::size_t i = 0; i < np; ++i) {
        // YOBS in an F9.0 field and YCALC in an F8.0 field.
        AppendLine(f, FormatCount(g.yObs[i], 9) + FormatCount(g.yCalc[i], 8));
    }

    // Companion: curve 0 the refined background, curves 1..phaseCount the single phases
    // (each on the background, as refinement programs plot them).
    g.bin.reserve((phaseCount + 1) * np * 4);
    // Curve 0 uses the same background formula as the model, so it matches YCALC wherever no peak
    // contributes.
    for (std::size_t i = 0; i < np; ++i) {
        AppendFloatLe(g.bin, static_cast<float>(back[i] * 0.995 + 0.4));
    }
    for (std::size_t p = 0; p < phaseCount; ++p) {
        for (std::size_t i = 0; i < np; ++i) {
            AppendFloatLe(
                g.bin, static_cast<float>(back[i] * 0.995 + 0.4 + norm * 1.01 * phaseModel[p][i]));
        }
    }
    return g;
}

// Up to nine distinct cubic phases (the first two are the example's), for capacity tests.
inline std::vector<PhaseSpec> ManyPhases(int count) {
    // clang-format off
    const std::vector<PhaseSpec> all = {
        {"Silicon  Fd-3m  a=5.43102",      Structure::Diamond,  5.43102, 1.0, 0, 0},
        {"Periclase MgO  Fm-3m  a=4.2117", Structure::RockSalt, 4.2117,  1.6, 1, 2},
        {"Halite NaCl  Fm-3m  a=5.6402",   Structure::RockSalt, 5.6402,  0.6, 3, 4},
        {"Ceria CeO2  Fm-3m  a=5.4113",    Structure::Fluorite, 5.4113,  0.3, 5, 2},
        {"Copper  Fm-3m  a=3.6149",        Structure::FccMetal, 3.6149,  0.4, 7, 7},
        {"Tungsten  Im-3m  a=3.1652",      Structure::BccMetal, 3.1652,  0.2, 8, 8},
        {"Fluorite CaF2-type  a=5.4626",   Structure::Fluorite, 5.4626,  0.3, 1, 6},
        {"Primitive cell  a=7.1",          Structure::Primitive, 7.1,    0.1, 0, 0},
        {"Primitive cell  a=9.3",          Structure::Primitive, 9.3,    0.1, 4, 4},
    };
    // clang-format on
    std::vector<PhaseSpec> out;
    // The nine specs repeat cyclically once count passes nine; a count of 0 or less gives an empty
    // list.
    for (int i = 0; i < count; ++i) {
        out.push_back(all[static_cast<std::size_t>(i) % all.size()]);
    }
    return out;
}

// The two-phase example: silicon with periclase (MgO), Cu K-alpha.
inline Options ExampleOptions() {
    // Only the title and phases differ from the Options defaults; start, step and points are set
    // to the values the defaults already hold.
    Options o;
    o.title = "Si + MgO (periclase), Cu Ka, simulated 2-phase Rietveld refinement";
    o.start = 10.0;
    o.step = 0.03;
    o.points = 4000;
    o.phases = {
        {"Silicon  Fd-3m  a=5.43102", Structure::Diamond, 5.43102, 1.0, 0, 0},
        {"Periclase MgO  Fm-3m  a=4.2117", Structure::RockSalt, 4.2117, 1.6, 1, 2},
    };
    return o;
}

}  // namespace plotfile
