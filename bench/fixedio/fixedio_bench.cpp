// SPDX-License-Identifier: GPL-3.0-or-later
// Reading F8.3 fields against std::from_chars on the same digits, the
// per-line cursor on a plot-file data section, and writing F8.3.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "fixedio/fixedio.h"

namespace {

// Each field is eight characters wide, so the packed image built from this count is 8,000,000
// bytes long.
constexpr int kFields = 1'000'000;

// kFields right-aligned F8.3 fields such as "  12.345", back to back, and
// the same numbers without their leading blanks for std::from_chars.
struct Fields {
    std::string packed;
    std::vector<std::string_view> trimmed;
};

const Fields& MakeFields() {
    // This is a function-local static, built on the first call and shared by all three read
    // benchmarks, so they parse the same digits. Each benchmark calls MakeFields before its timed
    // loop, so the build is never timed.
    static const Fields fields = [] {
        Fields f;
        f.packed.reserve(static_cast<std::size_t>(kFields) * 8);
        std::uint32_t state = 1;
        for (int i = 0; i < kFields; ++i) {
            // This is a linear congruential step whose unsigned arithmetic wraps modulo 2^32, so
            // starting from 1 every run yields the same sequence.
            state = state * 1664525U + 1013904223U;
            // The remainder lies in 0..9999998, and dividing by 1000 keeps four integer digits and
            // three decimals, which fill F8.3's eight columns; for example, a remainder of 12345
            // becomes 12.345 and is written as "  12.345".
            const double v = static_cast<double>(state % 9'999'999U) / 1000.0;  // 0 .. 9999.998
            f.packed += fixedio::FormatReal(fixedio::F(8, 3), v);
        }
        f.trimmed.reserve(kFields);
        const std::string_view all(f.packed);
        for (int i = 0; i < kFields; ++i) {
            // Field i starts at byte i*8; for example, field 2 covers bytes 16 to 23.
            std::string_view field = all.substr(static_cast<std::size_t>(i) * 8, 8);
            // std::from_chars does not skip leading whitespace, so the blanks are cut off here to
            // hand it the digits alone.
            field.remove_prefix(field.find_first_not_of(' '));
            f.trimmed.push_back(field);
        }
        return f;
    }();
    return fields;
}

void BM_FromCharsFloat(benchmark::State& state) {
    const Fields& f = MakeFields();
    for (auto _ : state) {
        float sum = 0;
        for (const std::string_view s : f.trimmed) {
            float v = 0;
            // The result is ignored; on a parse error v keeps its 0, and the sum still runs.
            std::from_chars(s.data(), s.data() + s.size(), v);  // NOLINT
            sum += v;
        }
        // Keeping the sum alive stops the compiler from dropping the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_FromCharsFloat)->Unit(benchmark::kMillisecond);

void BM_ReadRealF83(benchmark::State& state) {
    const Fields& f = MakeFields();
    const std::string_view all(f.packed);
    for (auto _ : state) {
        float sum = 0;
        // Unlike the from_chars benchmark, this reads the untrimmed eight-character slices, blanks
        // included.
        for (std::size_t i = 0; i < static_cast<std::size_t>(kFields); ++i) {
            float v = 0;
            (void)fixedio::ReadReal(all.substr(i * 8, 8), fixedio::F(8, 3), fixedio::Blanks::Ignore,
                                    v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_ReadRealF83)->Unit(benchmark::kMillisecond);

void BM_FieldCursorLines(benchmark::State& state) {
    // Ten F8.3 fields per line, CR LF line ends, through LineCursor and FieldCursor.
    static const std::string image = [] {
        const Fields& f = MakeFields();
        std::string s;
        for (int i = 0; i < kFields; i += 10) {
            // This copies 80 bytes, ten fields starting at field i; kFields is a multiple of ten,
            // so the last line is full too.
            s.append(f.packed, static_cast<std::size_t>(i) * 8, 80);
            s += "\r\n";
        }
        return s;
    }();
    for (auto _ : state) {
        float sum = 0;
        // A new LineCursor is made on each iteration, so every pass reads the image from its
        // start.
        fixedio::LineCursor lines(image);
        std::string_view line;
        while (lines.Next(line)) {
            // Each line gets its own FieldCursor, given the line number the LineCursor reports.
            fixedio::FieldCursor in(line, lines.LineNo());
            for (int k = 0; k < 10; ++k) {
                float v = 0;
                in.Read(fixedio::F(8, 3), v);
                sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_FieldCursorLines)->Unit(benchmark::kMillisecond);

void BM_WriteRealF83(benchmark::State& state) {
    std::string out;
    // Reserving once and then clearing on each pass keeps the capacity, so the timed loop appends
    // without growing the string.
    out.reserve(static_cast<std::size_t>(kFields) * 8);
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < kFields; ++i) {
            (void)fixedio::WriteReal(out, fixedio::F(8, 3), static_cast<float>(i) * 0.013F);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_WriteRealF83)->Unit(benchmark::kMillisecond);

}  // namespace

// The library's macro supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
