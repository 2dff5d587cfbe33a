#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the layouts of the refinement programs whose output no public example exists for
// (RIET7/LHPM plot file, SR4 data and plot files, GSAS plot and reflection files, FullProf's
// column layout), and measured patterns of any length in the diffractometers' formats (XRDML,
// Bruker RAW version 3): a simple pattern of Gaussian peaks on a flat background, written
// exactly to each layout, for the readers' tests, fixtures and benchmarks.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// GCC 12 at -O3 takes the string concatenations below for overlapping copies (a known false
// -Wrestrict); the generator only joins short strings it made itself.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace readerfiles {

struct Pattern {
    std::string title = "Generated pattern";
    double start = 10.0;
    double step = 0.02;
    int points = 101;
    int phases = 1;
    int reflections = 10;  // over all phases, spread evenly
    double background = 50.0;
};

struct Peak {
    int phase = 1;
    double twoTheta = 0.0;
    int h = 0, k = 0, l = 0;
    double intensity = 0.0;
};

inline std::vector<Peak> Peaks(const Pattern& p) {
    std::vector<Peak> out;
    const double end = p.start + (p.points - 1) * p.step;
    for (int i = 0; i < p.reflections; ++i) {
        Peak k;
        k.phase = p.phases > 0 ? 1 + i % p.phases : 1;
        k.twoTheta = p.start + (end - p.start) * (i + 0.5) / p.reflections;
        k.h = 1 + i % 7;
        k.k = i % 5;
        k.l = -(i % 3);
        k.intensity = 100.0 + 37.0 * ((i * 7) % 11);
        out.push_back(k);
    }
    return out;
}

inline double Calc(const Pattern& p, const std::vector<Peak>& peaks, int i) {
    const double x = p.start + i * p.step;
    double y = p.background;
    for (const Peak& k : peaks) {
        const double d = (x - k.twoTheta) / 0.05;
        if (d * d < 50.0) {
            y += k.intensity * std::exp(-d * d);
        }
    }
    return y;
}

inline double Obs(const Pattern& p, const std::vector<Peak>& peaks, int i) {
    return std::round(Calc(p, peaks, i) + ((i * 37) % 13) - 6);
}

// Only called with literal formats of this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
inline std::string Format(const char* format, double a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}
inline std::string FormatInt(const char* format, long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}
#pragma GCC diagnostic pop

// The RIET7/LHPM plot file: title; 3F8.3,F10.3,I4,I6,I8; 8(I3,F7.3) per line; 3(2F8.0,10X).
inline std::string Riet7PlotFile(const Pattern& p) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = p.title + "\n";
    out += Format("%8.3f", p.start) + Format("%8.3f", p.step) +
           Format("%8.3f", p.start + (p.points - 1) * p.step) + Format("%10.3f", 0.0) +
           FormatInt("%4ld", p.phases) + FormatInt("%6ld", p.reflections) +
           FormatInt("%8ld", p.points) + "\n";
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        out += FormatInt("%3ld", peaks[i].phase) + Format("%7.3f", peaks[i].twoTheta);
        if (i % 8 == 7 || i + 1 == peaks.size()) {
            out += "\n";
        }
    }
    for (int i = 0; i < p.points; ++i) {
        out +=
            Format("%8.0f", Obs(p, peaks, i)) + Format("%8.0f", Calc(p, peaks, i)) + "          ";
        if (i % 3 == 2 || i + 1 == p.points) {
            out += "\n";
        }
    }
    return out;
}

// The SR4 data file in layout 'f' (10F8.0), 'v' (5(F6.2,F10.0), times 1 s below 30 degrees,
// 2 s above) or 's' (10(I2,F6.0)).
inline std::string Sr4DataFile(const Pattern& p, char code) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = "SR4 data file\nline 2\nline 3\nline 4\n";
    out += Format("%10.4f", p.start) + Format("%10.4f", p.step) +
           Format("%10.4f", p.start + (p.points - 1) * p.step) + "\n";
    const int perLine = code == 'v' ? 5 : 10;
    for (int i = 0; i < p.points; ++i) {
        const double x = p.start + i * p.step;
        if (code == 'v') {
            const double time = x < 30.0 ? 1.0 : 2.0;
            out += Format("%6.2f", time) + Format("%10.0f", Obs(p, peaks, i) * time);
        } else if (code == 's') {
            out += " 1" + Format("%6.0f", Obs(p, peaks, i));
        } else {
            out += Format("%8.0f", Obs(p, peaks, i));
        }
        if (i % perLine == perLine - 1 || i + 1 == p.points) {
            out += "\n";
        }
    }
    return out;
}

// The SR4 plot file over the calculated range firstPoint..lastPoint of the pattern.
inline std::string Sr4PlotFile(const Pattern& p, int firstPoint, int lastPoint) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = p.title + "\n";
    out += Format("%10.4f", p.start + firstPoint * p.step) + Format("%10.4f", p.step) +
           Format("%10.4f", p.start + lastPoint * p.step) + " 1 0.0 " + FormatInt("%ld", p.phases) +
           " 0\n";
    for (int phase = 1; phase <= p.phases; ++phase) {
        int n = 0;
        for (const Peak& k : peaks) {
            n += k.phase == phase ? 1 : 0;
        }
        out += "Phase " + std::to_string(phase) + "\nskipped\n" + FormatInt("%10ld", n) + "\n";
        for (const Peak& k : peaks) {
            if (k.phase == phase) {
                out += Format("%8.3f", k.twoTheta) + " " + FormatInt("%5ld", k.h) +
                       FormatInt("%5ld", k.k) + FormatInt("%5ld", k.l) + FormatInt("%5ld", 1) +
                       Format("%13.4f", k.intensity) + "\n";
            }
        }
    }
    for (int curve = 0; curve < 2; ++curve) {
        for (int i = firstPoint; i <= lastPoint; ++i) {
            out += Format("%9.0f", curve == 0 ? Calc(p, peaks, i) : p.background) + " ";
            if ((i - firstPoint) % 8 == 7 || i == lastPoint) {
                out += "\n";
            }
        }
    }
    return out;
}

inline void PutI32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) {
        out += static_cast<char>((u >> (8 * b)) & 0xFF);
    }
}
inline void PutF32(std::string& out, float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    PutI32(out, static_cast<std::int32_t>(u));
}
// Little-endian fields at their offsets in a header already sized for them.
inline void PutU32At(std::string& out, std::size_t at, std::uint32_t v) {
    for (std::size_t b = 0; b < 4; ++b) {
        out[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
}
inline void PutF64At(std::string& out, std::size_t at, double v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    for (std::size_t b = 0; b < 8; ++b) {
        out[at + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
    }
}

// The GSAS plot-data file: 14 records of 36 bytes and 8 filler bytes per 512-byte block.
// `excludedPoint` (when >= 0) gets the flag value 2.
inline std::string GsasPlotFile(const Pattern& p, int excludedPoint = -1) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out;
    for (int i = 0; i < p.points; ++i) {
        PutI32(out, i == excludedPoint ? 2 : 0);
        PutF32(out, static_cast<float>((p.start + i * p.step) * 100.0));
        PutF32(out, static_cast<float>(Obs(p, peaks, i)));
        PutF32(out, static_cast<float>(Calc(p, peaks, i)));
        PutF32(out, 0.0F);
        PutF32(out, static_cast<float>(p.background));
        for (int n = 0; n < 3; ++n) {
            PutF32(out, 0.0F);
        }
        if (i % 14 == 13) {
            out.append(8, '\0');
        }
    }
    return out;
}

struct GsasReflection {
    int h = 1, k = 0, l = 0, multiplicity = 6, code = 1000;
    float twoTheta = 20.0F;
    float intensity = 100.0F;
};

inline std::string GsasReflectionFile(const std::vector<GsasReflection>& list) {
    std::string out;
    for (const GsasReflection& r : list) {
        PutI32(out, r.h);
        PutI32(out, r.k);
        PutI32(out, r.l);
        PutI32(out, r.multiplicity);
        PutI32(out, r.code);
        for (int n = 0; n < 6; ++n) {
            PutI32(out, 0);
        }
        PutF32(out, r.twoTheta * 100.0F);
        for (int n = 0; n < 5; ++n) {
            PutI32(out, 0);
        }
        PutF32(out, r.intensity);
    }
    return out;
}

inline std::vector<GsasReflection> GsasReflections(const Pattern& p) {
    std::vector<GsasReflection> out;
    for (const Peak& k : Peaks(p)) {
        GsasReflection r;
        r.h = k.h;
        r.k = k.k;
        r.l = k.l;
        r.code = 1000 * k.phase;
        r.twoTheta = static_cast<float>(k.twoTheta);
        r.intensity = static_cast<float>(k.intensity);
        out.push_back(r);
    }
    return out;
}

// FullProf's column layout of a 2-theta pattern, tab-separated, with `excluded` regions.
inline std::string FullProfColumns(const Pattern& p,
                                   const std::vector<std::pair<double, double>>& excluded = {}) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = " " + p.title + "    CELL:    4.00000   4.00000   4.00000\n";
    out += FormatInt("%3ld", p.phases) + FormatInt("%7ld", p.points) +
           "     1.54056     1.54439     0.00000     0.00000     0.00000    0\n";
    for (int phase = 1; phase <= p.phases; ++phase) {
        int n = 0;
        for (const Peak& k : peaks) {
            n += k.phase == phase ? 1 : 0;
        }
        out += FormatInt("%5ld", n);
    }
    out += "    0" + FormatInt("%5ld", static_cast<long>(excluded.size())) + "\n";
    for (const auto& [low, high] : excluded) {
        out += Format("%14.5f", low) + Format("%14.5f", high) + "\n";
    }
    out += " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";
    for (int i = 0; i < p.points; ++i) {
        const double obs = Obs(p, peaks, i);
        const double calc = Calc(p, peaks, i);
        out += Format("%12.4f", p.start + i * p.step) + "\t" + Format("%8.0f.", obs) + "\t" +
               Format("%8.0f.", calc) + "\t" + Format("%8.0f.", obs - calc - 500.0) + "\t" +
               Format("%8.0f.", p.background);
        if (static_cast<std::size_t>(i) < peaks.size()) {
            const Peak& k = peaks[static_cast<std::size_t>(i)];
            out += "\t" + Format("%12.4f", k.twoTheta) + "\t(" + FormatInt("%3ld", k.h) +
                   FormatInt("%3ld", k.k) + FormatInt("%3ld", k.l) + ")\t" + FormatInt("%3ld", 1) +
                   FormatInt("%3ld", k.phase);
        }
        out += "\n";
    }
    return out;
}

// FullProf's fixed layout: title; a line not read; end, start and step (3F8); phases, points,
// wavelengths and zero (I3, I7, 3F10); reflections per phase (8I5); observed, then calculated
// (8(F7,1X)); the reflections coded as 2^24 (8 phase + line 1) + 2^16 (h + 128) +
// 2^8 (k + 128) + l + 128 (8I10); their positions (10F8); no excluded regions.
inline std::string FullProfFixed(const Pattern& p) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = " " + p.title + "\n3111   1.0000   0.0000\n";
    out += Format("%8.3f", p.start + (p.points - 1) * p.step) + Format("%8.3f", p.start) +
           Format("%8.5f", p.step) + "       8       0\n";
    out += FormatInt("%3ld", p.phases) + FormatInt("%7ld", p.points) +
           "   1.54056   1.54439   0.00000\n";
    for (int phase = 1; phase <= p.phases; ++phase) {
        long n = 0;
        for (const Peak& k : peaks) {
            n += k.phase == phase ? 1 : 0;
        }
        out += FormatInt("%5ld", n);
        if (phase % 8 == 0 || phase == p.phases) {
            out += "\n";
        }
    }
    const auto block = [&out](long count, int perLine, auto item) {
        for (long i = 0; i < count; ++i) {
            out += item(i);
            if (i % perLine == perLine - 1 || i + 1 == count) {
                out += "\n";
            }
        }
    };
    block(p.points, 8, [&](long i) { return Format("%7.0f ", Obs(p, peaks, static_cast<int>(i))); });
    block(p.points, 8, [&](long i) { return Format("%7.0f ", Calc(p, peaks, static_cast<int>(i))); });
    const auto count = static_cast<long>(peaks.size());
    block(count, 8, [&](long i) {
        const Peak& k = peaks[static_cast<std::size_t>(i)];
        return FormatInt("%10ld", (8L * k.phase + 1) * 16777216L + (k.h + 128L) * 65536L +
                                      (k.k + 128L) * 256L + k.l + 128L);
    });
    block(count, 10,
          [&](long i) { return Format("%8.3f", peaks[static_cast<std::size_t>(i)].twoTheta); });
    return out + "       0\n";
}

// A powder CIF file as a refinement program exports it for publication: the wavelength, the
// 2-theta grid as a range, then one loop row a point of the observed counts with their esds,
// the weight, the background and the calculated curve.
inline std::string PowderCifFile(const Pattern& p) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out = "data_pattern\n_pd_block_id  bench|pattern|\n"
                      "_diffrn_radiation_wavelength  1.540560\n"
                      "_pd_meas_2theta_range_min  " +
                      Format("%.5f", p.start) + "\n_pd_meas_2theta_range_inc  " +
                      Format("%.5f", p.step) + "\n_pd_meas_2theta_range_max  " +
                      Format("%.5f", p.start + (p.points - 1) * p.step) +
                      "\n_pd_proc_number_of_points  " + FormatInt("%ld", p.points) +
                      "\nloop_\n _pd_meas_intensity_total\n _pd_proc_ls_weight\n"
                      " _pd_proc_intensity_bkg_calc\n _pd_calc_intensity_total\n";
    for (int i = 0; i < p.points; ++i) {
        const double obs = std::floor(Obs(p, peaks, i));
        const auto counts = static_cast<long>(obs);
        out += FormatInt(" %ld", counts) +
               FormatInt("(%ld)", static_cast<long>(std::sqrt(obs + 1.0))) +
               Format("  %.4g", 1.0 / (obs + 1.0)) + "  200." + FormatInt("  %ld\n", counts);
    }
    return out;
}

// An XRDML document of one 2-theta scan (Cu K-alpha, 1 s a step): the grid as start and end
// positions, the observed counts as one <counts> list.
inline std::string XrdmlFile(const Pattern& p) {
    const std::vector<Peak> peaks = Peaks(p);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.5\">\n"
        " <xrdMeasurement measurementType=\"Scan\">\n"
        "  <usedWavelength intended=\"K-Alpha 1\">\n"
        "   <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
        "   <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
        "   <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
        "   <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n"
        "  </usedWavelength>\n"
        "  <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"2Theta\">\n"
        "   <dataPoints>\n"
        "    <positions axis=\"2Theta\" unit=\"deg\">\n"
        "     <startPosition>" +
        Format("%.5f", p.start) + "</startPosition>\n     <endPosition>" +
        Format("%.5f", p.start + (p.points - 1) * p.step) +
        "</endPosition>\n"
        "    </positions>\n"
        "    <commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n"
        "    <counts unit=\"counts\">";
    for (int i = 0; i < p.points; ++i) {
        out += FormatInt(i == 0 ? "%ld" : " %ld", static_cast<long>(Obs(p, peaks, i)));
    }
    out +=
        "</counts>\n"
        "   </dataPoints>\n"
        "  </scan>\n"
        " </xrdMeasurement>\n"
        "</xrdMeasurements>\n";
    return out;
}

// A Bruker RAW file of version 3 ("RAW1.01"): the 712-byte file header (Cu K-alpha), one range
// header of 304 bytes without supplementary headers, then the observed counts as singles.
inline std::string BrukerRawV3File(const Pattern& p) {
    const std::vector<Peak> peaks = Peaks(p);
    constexpr std::size_t kFileHeader = 712;
    constexpr std::size_t kRangeHeader = 304;
    std::string out(kFileHeader + kRangeHeader, '\0');
    out.replace(0, 7, "RAW1.01");
    PutU32At(out, 8, 1);   // measurement done
    PutU32At(out, 12, 1);  // one range
    out.replace(326, p.title.size() < 60 ? p.title.size() : 60, p.title);
    out.replace(608, 2, "Cu");
    PutF64At(out, 616, 1.54184);
    PutF64At(out, 624, 1.5406);
    PutF64At(out, 632, 1.54439);
    PutF64At(out, 640, 1.39222);
    PutF64At(out, 648, 0.5);
    const std::size_t range = kFileHeader;
    PutU32At(out, range, kRangeHeader);
    PutU32At(out, range + 4, static_cast<std::uint32_t>(p.points));
    PutF64At(out, range + 8, p.start / 2.0);
    PutF64At(out, range + 16, p.start);
    PutF64At(out, range + 176, p.step);
    float time = 1.0F;
    std::uint32_t timeBits = 0;
    std::memcpy(&timeBits, &time, 4);
    PutU32At(out, range + 192, timeBits);
    PutU32At(out, range + 224, 40);  // kV
    PutU32At(out, range + 228, 40);  // mA
    PutF64At(out, range + 240, 1.5406);
    PutU32At(out, range + 256, 0);  // no supplementary headers
    out.reserve(out.size() + 4 * static_cast<std::size_t>(p.points));
    for (int i = 0; i < p.points; ++i) {
        PutF32(out, static_cast<float>(Obs(p, peaks, i)));
    }
    return out;
}

}  // namespace readerfiles
