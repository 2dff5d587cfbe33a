// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/pdcif_reader.h"

// What is read of a powder CIF file; a refinement program writes a block per publication,
// phase and pattern (here abridged from a GSAS2CIF file), an archive may put all in one:
//
// data_ZN_phase1      _pd_block_id 2013-11-26|ZN_phase1||   _cell_length_a 25.9292(24)
// data_ZN_bt1         _diffrn_radiation_wavelength 2.0785
// _pd_proc_2theta_range_min 1.518    _pd_proc_2theta_range_inc 0.05    ..._max 166.268
// loop_ _pd_phase_id _pd_phase_block_id       1 2013-11-26|ZN_phase1||
// loop_ _pd_meas_intensity_total _pd_proc_ls_weight _pd_proc_intensity_bkg_calc
//       _pd_calc_intensity_total    5540(160) 0.0 833. .    (weight 0: not refined)
// loop_ _refln_index_h _refln_index_k _refln_index_l _pd_refln_phase_id _refln_d_spacing
//       1 1 0 1 12.9646
//
// gemmi's CIF parser reads the syntax into blocks of tag-value pairs and loops (cif_syntax.h);
// everything after that, numbers included, is read here.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixedio/writing.h"
#include "viewer/core/state.h"
#include "viewer/input/cif_syntax.h"
#include "viewer/input/grid_interpolation.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reflection_processing.h"

namespace viewer {

namespace {

using fixedio::I;
using fixedio::ReadCode;
using fixedio::ReadStatus;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
// Wavelengths of diffraction, from hard synchrotron X-rays to cold neutrons (angstrom).
constexpr double kMinWavelength = 0.01;
constexpr double kMaxWavelength = 30.0;
// Miller indices the labels can show.
constexpr double kMaxIndex = 999.0;
// The longest number taken: longer text in a numeric column is no number anyway.
constexpr std::size_t kMaxNumberChars = 64;
// The title field of the plot.
constexpr std::size_t kTitleChars = 70;
// How much of a bad value a message quotes.
constexpr std::size_t kQuotedChars = 24;

// The observed curve and the calculated one that belongs to it, in the order they are looked
// for: processed intensities are those a refinement fits when a file gives both.
struct CurveTags {
    std::string_view observed;
    std::string_view calculated;
    bool isNet;  // background subtracted: no background curve is drawn under it
};

// clang-format off
constexpr CurveTags kCurves[] = {
    {"_pd_proc_intensity_total", "_pd_calc_intensity_total", false},
    {"_pd_meas_intensity_total", "_pd_calc_intensity_total", false},
    {"_pd_meas_counts_total",    "_pd_calc_intensity_total", false},
    {"_pd_proc_intensity_net",   "_pd_calc_intensity_net",   true},
};
// clang-format on

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// CIF tags and block headings are compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// One tag's values in a block: a column of a loop, or the value of a pair (one row).
struct Column {
    const CifItem* item = nullptr;
    std::size_t col = 0;
    std::string_view tag;

    bool IsFound() const { return item != nullptr; }
    bool IsLoop() const { return item != nullptr && item->isLoop; }
    std::size_t Length() const {
        if (item == nullptr || item->tags.empty()) {
            return 0;
        }
        return item->values.size() / item->tags.size();
    }
    std::string_view Value(std::size_t row) const {
        return item->values[row * item->tags.size() + col];
    }
    int Line() const { return item == nullptr ? 0 : item->line; }
};

// The first occurrence of `tag` in the block (save frames are not looked into).
Column FindColumn(const CifBlock& block, std::string_view tag) {
    for (const CifItem& item : block.items) {
        for (std::size_t c = 0; c < item.tags.size(); ++c) {
            if (EqualsIgnoringCase(item.tags[c], tag)) {
                return {&item, c, tag};
            }
        }
    }
    return {nullptr, 0, tag};
}

bool IsMissing(std::string_view raw) {
    return raw == "?" || raw == ".";
}

// A value without its quotes or the semicolons of its text field.
std::string_view Unquoted(std::string_view raw) {
    if (raw.size() >= 2 && (raw.front() == '\'' || raw.front() == '"')) {
        return raw.substr(1, raw.size() - 2);
    }
    if (raw.size() >= 2 && raw.front() == ';') {
        raw.remove_prefix(1);
        const std::size_t end = raw.rfind('\n');
        return end == std::string_view::npos ? raw : raw.substr(0, end);
    }
    return raw;
}

// A value as text on one line: quotes and text-field marks taken off, runs of white space made
// one blank, characters the screen cannot show made "?"; "" for a missing value.
std::string TextOf(std::string_view raw) {
    if (IsMissing(raw)) {
        return {};
    }
    const std::string_view value = Unquoted(raw);
    std::string text;
    bool blank = false;
    for (const char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !text.empty();
            continue;
        }
        if (blank) {
            text += ' ';
            blank = false;
        }
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text == "?" || text == "." ? std::string() : text;
}

std::string TextOf(const CifBlock& block, std::string_view tag) {
    const Column column = FindColumn(block, tag);
    return column.IsFound() && column.Length() > 0 ? TextOf(column.Value(0)) : std::string();
}

// A value quoted in a message: its start, printable.
std::string Quoted(std::string_view raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size() && i < kQuotedChars; ++i) {
        text += raw[i] >= ' ' && raw[i] <= '~' ? raw[i] : '?';
    }
    return "\"" + text + (raw.size() > kQuotedChars ? "...\"" : "\"");
}

enum class Value { Number, Missing, Bad };

// A numeric value: "." and "?" are missing; a standard uncertainty in parentheses after the
// digits ("1234(56)", "1.518(3)") is set aside. `written` is the number as written, for the
// decimals it was rounded to.
// The usual value, a plain decimal with or without an uncertainty ("1234(56)", "-0.25"), in one
// pass; false for anything else, which the general rules below then read. The value is the
// correctly rounded m / 10^d (m and 10^d exact in a double), as PlainDecimal gives it.
bool PlainNumber(std::string_view text, double& value, std::string_view& written) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactBelow = 1000000000000000;  // 15 significant digits
    const std::size_t n = text.size();
    std::size_t i = 0;
    const bool negative = n > 0 && text[0] == '-';
    if (n > 0 && (text[0] == '-' || text[0] == '+')) {
        ++i;
    }
    constexpr std::size_t kNoPoint = std::string_view::npos;
    std::size_t point = kNoPoint;
    std::size_t digitChars = 0;
    std::uint64_t mantissa = 0;
    for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
            ++digitChars;
        } else if (text[i] == '.' && point == kNoPoint) {
            point = i;
        } else {
            break;
        }
    }
    const std::size_t end = i;
    if (digitChars == 0 || digitChars > 19 || mantissa >= kExactBelow) {
        return false;
    }
    if (end < n) {
        // Only an uncertainty of one or more digits may follow, up to the end.
        if (text[end] != '(' || text[n - 1] != ')' || n - end < 3) {
            return false;
        }
        for (std::size_t k = end + 1; k + 1 < n; ++k) {
            if (text[k] < '0' || text[k] > '9') {
                return false;
            }
        }
    }
    const std::size_t decimals = point == kNoPoint ? 0 : end - point - 1;
    if (decimals > 22) {
        return false;
    }
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    written = text.substr(0, end);
    return true;
}

Value NumberOf(std::string_view raw, double& value, std::string_view* written = nullptr) {
    if (std::string_view plain; PlainNumber(raw, value, plain)) {
        if (written != nullptr) {
            *written = plain;
        }
        return Value::Number;
    }
    if (IsMissing(raw)) {
        return Value::Missing;
    }
    std::string_view text = raw;
    // A quoted number is taken as the number it shows.
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
        text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    if (!text.empty() && text.back() == ')') {
        const std::size_t open = text.rfind('(');
        if (open == std::string_view::npos || open + 2 >= text.size() ||
            !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(open) + 1, text.end() - 1,
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return Value::Bad;
        }
        text = text.substr(0, open);
    }
    // Most values are plain decimals; the general rules would read blanks inside a number.
    if (!PlainDecimal(text, value) &&
        (text.empty() || text.size() > kMaxNumberChars ||
         text.find_first_of(" \t\r\n") != std::string_view::npos || !ItemValue(text, value))) {
        return Value::Bad;
    }
    if (written != nullptr) {
        *written = text;
    }
    return Value::Number;
}

ReadStatus NotANumber(const Column& column, std::size_t row) {
    std::string where = std::string(column.tag);
    if (column.IsLoop()) {
        where += " of row " + std::to_string(row + 1);
    }
    return ReadFailure(ReadCode::BadField, column.Line(),
                       where + ", " + Quoted(column.Value(row)) + ", is no number");
}

// Row `row` of a numeric column that may lack a value; Bad becomes a failure.
ReadStatus ReadNumber(const Column& column, std::size_t row, double& value, bool& isGiven) {
    isGiven = false;
    if (!column.IsFound()) {
        return {};
    }
    switch (NumberOf(column.Value(row), value)) {
        case Value::Number:
            isGiven = true;
            return {};
        case Value::Missing:
            return {};
        case Value::Bad:
            break;
    }
    return NotANumber(column, row);
}

std::string Decimal(double value, int decimals) {
    std::string text = fixedio::FormatReal(fixedio::F(16, decimals), value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// ---------------------------------------------------------------------------
// Parsing

ReadStatus ParseCif(std::string_view text, std::vector<CifBlock>& blocks) {
    CifSyntaxError error;
    if (ParseCifSyntax(text, blocks, error)) {
        return {};
    }
    ReadStatus status = ReadFailure(error.isCut ? ReadCode::Truncated : ReadCode::BadField,
                                    error.line, "CIF: " + error.message);
    status.column = error.column;
    return status;
}

// The text the parser gets: a byte-order mark before it and a DOS end-of-file mark (Ctrl-Z)
// with whatever follows are not CIF.
std::string_view CifText(std::string_view image) {
    if (image.substr(0, 3) == "\xEF\xBB\xBF") {
        image.remove_prefix(3);
    }
    return image.substr(0, image.find('\x1A'));
}

// ---------------------------------------------------------------------------
// The pattern

struct PatternColumns {
    const CifBlock* block = nullptr;
    Column observed;
    Column calculated;
    Column background;
    Column weight;
    bool isNet = false;
};

// The observed column of a block in the order of kCurves, with its partners.
bool FindPattern(const CifBlock& block, PatternColumns& pattern) {
    for (const CurveTags& tags : kCurves) {
        const Column observed = FindColumn(block, tags.observed);
        if (!observed.IsFound()) {
            continue;
        }
        pattern.block = &block;
        pattern.observed = observed;
        pattern.calculated = FindColumn(block, tags.calculated);
        pattern.isNet = tags.isNet;
        if (!tags.isNet) {
            pattern.background = FindColumn(block, "_pd_proc_intensity_bkg_calc");
        }
        pattern.weight = FindColumn(block, "_pd_proc_ls_weight");
        return true;
    }
    return false;
}

// A column read with the observed one must stand in its loop.
ReadStatus CheckSameLoop(const Column& column, const Column& observed) {
    if (!column.IsFound() || column.item == observed.item) {
        return {};
    }
    return ReadFailure(
        ReadCode::BadField, column.Line(),
        std::string(column.tag) + " is not in the loop of " + std::string(observed.tag));
}

// The values of each point as the file gives them; a flag says whether a value was given.
struct PointValues {
    std::vector<double> observed, calculated, background, weight, twoTheta;
    std::vector<char> hasObserved, hasCalculated, hasBackground, hasWeight;
    double halfDecimal = 0.0;  // of the listed 2-theta
};

ReadStatus ReadPoints(const PatternColumns& p,
                      const Column& angles,
                      std::size_t count,
                      PointValues& v) {
    const auto size = [count](auto&... lists) { (lists.assign(count, {}), ...); };
    size(v.observed, v.calculated, v.background, v.weight, v.hasObserved, v.hasCalculated,
         v.hasBackground, v.hasWeight);
    // clang-format off
    const struct { const Column& column; std::vector<double>& values; std::vector<char>& has; }
    kCurvesOfPoint[] = {
        {p.observed,   v.observed,   v.hasObserved},
        {p.calculated, v.calculated, v.hasCalculated},
        {p.background, v.background, v.hasBackground},
        {p.weight,     v.weight,     v.hasWeight},
    };
    // clang-format on
    // Curve by curve, which runs down each column of the loop at once; the value reported bad
    // is still the first in the file's order: a later curve is looked at only up to the row
    // of a bad value found in an earlier one.
    ReadStatus firstBad;
    std::size_t rows = count;
    for (const auto& curve : kCurvesOfPoint) {
        if (!curve.column.IsFound()) {
            continue;
        }
        for (std::size_t i = 0; i < rows; ++i) {
            bool given = false;
            if (ReadStatus status = ReadNumber(curve.column, i, curve.values[i], given);
                !status.IsOk()) {
                firstBad = status;
                rows = i;
                break;
            }
            curve.has[i] = given ? 1 : 0;
        }
    }
    if (!firstBad.IsOk()) {
        return firstBad;
    }
    if (!angles.IsFound()) {
        return {};
    }
    v.twoTheta.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view written;
        switch (NumberOf(angles.Value(i), v.twoTheta[i], &written)) {
            case Value::Number:
                v.halfDecimal = std::max(v.halfDecimal, HalfLastDecimal(written));
                break;
            case Value::Missing:
                return ReadFailure(
                    ReadCode::BadField, angles.Line(),
                    "point " + std::to_string(i + 1) + " has no " + std::string(angles.tag));
            case Value::Bad:
                return NotANumber(angles, i);
        }
    }
    return {};
}

// The even grid of min, inc and max tags: found false when one of them is not given.
ReadStatus RangeOf(const CifBlock& block,
                   std::string_view family,
                   bool& found,
                   double& start,
                   double& step,
                   double& end) {
    const std::string prefix = "_pd_" + std::string(family) + "_2theta_range_";
    const std::string tags[3] = {prefix + "min", prefix + "inc", prefix + "max"};
    double* const values[3] = {&start, &step, &end};
    found = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const Column column = FindColumn(block, tags[i]);
        bool given = false;
        if (column.IsFound() && column.Length() > 0) {
            if (ReadStatus status = ReadNumber(column, 0, *values[i], given); !status.IsOk()) {
                return status;
            }
        }
        found = found && given;
    }
    return {};
}

// Where the 2-theta of the points come from.
struct AngleSource {
    Column list;         // angles per point, or not found for a range
    double start = 0.0;  // a range: min, inc and max
    double step = 0.0;
    double end = 0.0;
    std::string_view name;  // for the messages
};

ReadStatus FindAngles(const PatternColumns& p, AngleSource& source) {
    const CifBlock& block = *p.block;
    for (const std::string_view family : {"proc", "meas"}) {
        const Column list = FindColumn(
            block, family == "proc" ? "_pd_proc_2theta_corrected" : "_pd_meas_2theta_scan");
        if (list.IsFound()) {
            if (ReadStatus status = CheckSameLoop(list, p.observed); !status.IsOk()) {
                return status;
            }
            source.list = list;
            source.name = list.tag;
            return {};
        }
        bool found = false;
        if (ReadStatus status =
                RangeOf(block, family, found, source.start, source.step, source.end);
            !status.IsOk()) {
            return status;
        }
        if (found) {
            source.name = family == "proc" ? "_pd_proc_2theta_range" : "_pd_meas_2theta_range";
            return {};
        }
    }
    // clang-format off
    const struct { std::string_view tag; std::string_view axis; } kOtherAxes[] = {
        {"_pd_meas_time_of_flight",  "time-of-flight"},
        {"_pd_proc_d_spacing",       "d-spacing"},
        {"_pd_proc_energy_incident", "energy"},
    };
    // clang-format on
    for (const auto& other : kOtherAxes) {
        if (const Column column = FindColumn(block, other.tag); column.IsFound()) {
            return ReadFailure(ReadCode::BadField, column.Line(),
                               "the pattern is on a " + std::string(other.axis) +
                                   " axis; only 2-theta patterns are shown");
        }
    }
    return ReadFailure(ReadCode::BadField, p.observed.Line(),
                       "the pattern has no 2-theta: no _pd_proc_2theta_corrected, "
                       "_pd_meas_2theta_scan or 2-theta range (min, inc, max)");
}

// A count the file declares must be that of its loop: a file cut after a whole row of the
// pattern would otherwise read as a shorter pattern. One loop holds the measured and the
// processed values alike, so both counts are its length.
ReadStatus CheckDeclaredCount(const PatternColumns& p, std::size_t count) {
    for (const std::string_view tag : {"_pd_proc_number_of_points", "_pd_meas_number_of_points"}) {
        const Column column = FindColumn(*p.block, tag);
        double value = 0.0;
        if (!column.IsFound() || column.IsLoop() ||
            NumberOf(column.Value(0), value) != Value::Number ||
            value == static_cast<double>(count)) {
            continue;
        }
        return ReadFailure(ReadCode::BadField, column.Line(),
                           std::string(tag) + " declares " + std::to_string(ClampedTrunc(value)) +
                               " points; the loop of " + std::string(p.observed.tag) + " holds " +
                               std::to_string(count));
    }
    return {};
}

// The curves of the kept points as the plot holds them, before any interpolation.
struct Curves {
    std::vector<double> observed, calculated, difference, background;
    int unrefined = 0;  // points without a difference
    bool hasCalculated = false;
    bool hasBackground = false;
};

// Missing values: observed and calculated stand in for each other, so that the point draws no
// difference; the background, a smooth curve, takes the nearest value given.
void MakeCurves(const PointValues& v, std::size_t count, Curves& c) {
    c.observed.assign(count, 0.0);
    c.calculated.assign(count, 0.0);
    c.difference.assign(count, 0.0);
    c.background.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasObserved = v.hasObserved[i] != 0;
        const bool hasCalculated = v.hasCalculated[i] != 0;
        c.hasCalculated = c.hasCalculated || hasCalculated;
        c.observed[i] = hasObserved ? v.observed[i] : (hasCalculated ? v.calculated[i] : 0.0);
        c.calculated[i] = hasCalculated ? v.calculated[i] : c.observed[i];
        // A weight of 0 marks a point the refinement left out (an excluded region).
        const bool isRefined =
            hasObserved && hasCalculated && !(v.hasWeight[i] != 0 && v.weight[i] == 0.0);
        if (isRefined) {
            c.difference[i] = c.observed[i] - c.calculated[i];
        } else {
            ++c.unrefined;
        }
    }
    const auto firstGiven = std::find(
        v.hasBackground.begin(), v.hasBackground.begin() + static_cast<std::ptrdiff_t>(count), 1);
    if (firstGiven == v.hasBackground.begin() + static_cast<std::ptrdiff_t>(count)) {
        return;
    }
    c.hasBackground = true;
    double last = v.background[static_cast<std::size_t>(firstGiven - v.hasBackground.begin())];
    for (std::size_t i = 0; i < count; ++i) {
        if (v.hasBackground[i] != 0) {
            last = v.background[i];
        }
        c.background[i] = last;
    }
    // Before the first given value the nearest is the first; after a gap, the one before it
    // or after it, whichever is closer.
    std::size_t i = 0;
    while (i < count) {
        if (v.hasBackground[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < count && v.hasBackground[j] == 0) {
            ++j;
        }
        if (i > 0 && j < count) {
            for (std::size_t k = i; k < j; ++k) {
                c.background[k] = k - (i - 1) <= j - k ? v.background[i - 1] : v.background[j];
            }
        }
        i = j;
    }
}

float Single(double value) {
    return static_cast<float>(std::clamp(value, -3.0e38, 3.0e38));
}

// ---------------------------------------------------------------------------
// The radiation

struct Radiation {
    double alpha1 = 0.0;  // the line of the largest weight; 0 when the file gives none
    double alpha2 = 0.0;  // a second line within 2 % of it (K-alpha2), 0 when none
    double ratio = 0.0;   // its weight relative to alpha1
    std::vector<std::pair<std::string, double>> lines;  // id and wavelength of each line
    std::string id2;                                    // the id of alpha2
    bool isNeutron = false;
};

// The lines of a radiation a file may list (an X-ray tube's K-alpha1, K-alpha2 and K-beta, a
// few more for a filter's leak); a longer list is read no further.
constexpr std::size_t kMaxLines = 8;

bool IsPlausibleWavelength(double lambda) {
    return lambda > kMinWavelength && lambda < kMaxWavelength;
}

ReadStatus ReadRadiationOf(const CifBlock& block, Radiation& r) {
    Column lambdas = FindColumn(block, "_diffrn_radiation_wavelength");
    if (!lambdas.IsFound()) {
        lambdas = FindColumn(block, "_pd_proc_wavelength");
    }
    if (!lambdas.IsFound()) {
        return {};
    }
    Column ids = FindColumn(block, "_diffrn_radiation_wavelength_id");
    Column weights = FindColumn(block, "_diffrn_radiation_wavelength_wt");
    if (ids.item != lambdas.item) {
        ids = {};
    }
    if (weights.item != lambdas.item) {
        weights = {};
    }
    double best = -1.0;
    std::size_t first = 0;
    std::vector<double> lineWeights;
    for (std::size_t row = 0; row < lambdas.Length() && r.lines.size() < kMaxLines; ++row) {
        double lambda = 0.0;
        double weight = 1.0;
        bool given = false;
        bool weightGiven = false;
        if (ReadStatus status = ReadNumber(lambdas, row, lambda, given); !status.IsOk()) {
            return status;
        }
        if (ReadStatus status = ReadNumber(weights, row, weight, weightGiven); !status.IsOk()) {
            return status;
        }
        if (!given || !IsPlausibleWavelength(lambda)) {
            continue;
        }
        if (!weightGiven) {
            // Without weights the first line is K-alpha1 and a second its K-alpha2, at half.
            weight = r.lines.empty() ? 1.0 : 0.5;
        }
        r.lines.emplace_back(ids.IsFound() ? TextOf(ids.Value(row)) : std::to_string(row + 1),
                             lambda);
        lineWeights.push_back(weight);
        if (weight > best) {
            best = weight;
            first = r.lines.size() - 1;
        }
    }
    if (r.lines.empty()) {
        return {};
    }
    r.alpha1 = r.lines[first].second;
    double second = 0.0;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        const double lambda = r.lines[i].second;
        if (i != first && std::abs(lambda - r.alpha1) < 0.02 * r.alpha1 &&
            lineWeights[i] > second) {
            second = lineWeights[i];
            r.alpha2 = lambda;
            r.id2 = r.lines[i].first;
        }
    }
    r.ratio = best > 0.0 ? second / best : 0.0;
    if (!(r.ratio > 0.0)) {
        r.alpha2 = 0.0;
        r.id2.clear();
    }
    return {};
}

// The wavelengths of the pattern's block, else of the first block that gives them.
ReadStatus ReadRadiation(const std::vector<CifBlock>& doc, const CifBlock& pattern, Radiation& r) {
    if (ReadStatus status = ReadRadiationOf(pattern, r); !status.IsOk() || r.alpha1 > 0.0) {
        return status;
    }
    for (const CifBlock& block : doc) {
        if (&block != &pattern) {
            if (ReadStatus status = ReadRadiationOf(block, r); !status.IsOk() || r.alpha1 > 0.0) {
                return status;
            }
        }
    }
    return {};
}

void SetNeutron(const std::vector<CifBlock>& doc, const CifBlock& pattern, Radiation& r) {
    std::string probe = TextOf(pattern, "_diffrn_radiation_probe");
    probe += TextOf(pattern, "_diffrn_radiation_type");
    for (const CifBlock& block : doc) {
        probe += TextOf(block, "_diffrn_radiation_probe");
    }
    for (char& c : probe) {
        c = Lower(c);
    }
    r.isNeutron = probe.find("neutron") != std::string::npos;
}

// The four lines of the radiation indicator: average, K-alpha1, K-alpha2 and K-beta (which no
// powder CIF names: K-alpha1 stands in for it, as for a missing K-alpha2).
void SetWavelengths(const Radiation& r, PlotData& out) {
    if (!(r.alpha1 > 0.0)) {
        return;
    }
    const double alpha2 = r.alpha2 > 0.0 ? r.alpha2 : r.alpha1;
    const double ratio = r.alpha2 > 0.0 ? r.ratio : 0.0;
    out.scan.Wavelength(1) = static_cast<float>((r.alpha1 + ratio * alpha2) / (1.0 + ratio));
    out.scan.Wavelength(2) = static_cast<float>(r.alpha1);
    out.scan.Wavelength(3) = static_cast<float>(alpha2);
    out.scan.Wavelength(4) = static_cast<float>(r.alpha1);
    out.hasWavelengths = true;
}

// ---------------------------------------------------------------------------
// Phases and reflections

struct Phase {
    std::string id;
    const CifBlock* block = nullptr;  // its own block, when the file has one
};

const CifBlock* BlockWithId(const std::vector<CifBlock>& doc, const std::string& id) {
    if (id.empty()) {
        return nullptr;
    }
    for (const CifBlock& block : doc) {
        if (TextOf(block, "_pd_block_id") == id) {
            return &block;
        }
    }
    return nullptr;
}

// The phases kept: those the plot shows and one more, which tells that there are more. A bound
// of the list keeps the look-ups of phase ids short whatever a file lists.
constexpr std::size_t kPhasesKept = kMaxPhases + 1;

// The phases of the pattern: the _pd_phase_id list of its block (with each phase's block by
// _pd_phase_block_id), else the blocks that give a unit cell, in file order.
std::vector<Phase> PhasesOf(const std::vector<CifBlock>& doc, const CifBlock& pattern) {
    std::vector<Phase> phases;
    const Column ids = FindColumn(pattern, "_pd_phase_id");
    Column blockIds = FindColumn(pattern, "_pd_phase_block_id");
    if (ids.IsFound() && blockIds.item != ids.item) {
        blockIds = {};
    }
    const Column& list = ids.IsFound() ? ids : blockIds;
    for (std::size_t row = 0; row < list.Length() && phases.size() < kPhasesKept; ++row) {
        Phase phase;
        phase.id = ids.IsFound() ? TextOf(ids.Value(row)) : std::to_string(row + 1);
        if (blockIds.IsFound()) {
            phase.block = BlockWithId(doc, TextOf(blockIds.Value(row)));
        }
        phases.push_back(phase);
    }
    if (!phases.empty()) {
        return phases;
    }
    for (const CifBlock& block : doc) {
        if (phases.size() < kPhasesKept && FindColumn(block, "_cell_length_a").IsFound()) {
            phases.push_back({std::to_string(phases.size() + 1), &block});
        }
    }
    return phases;
}

// Phase ids are names; numbers written differently ("1", "01") are the same phase.
bool SameId(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    double x = 0.0;
    double y = 0.0;
    return NumberOf(a, x) == Value::Number && NumberOf(b, y) == Value::Number && x == y;
}

// The index in `phases` of a phase id, added at the end when the list lacks it; npos when the
// list is full.
std::size_t PhaseIndex(std::vector<Phase>& phases, const std::string& id) {
    for (std::size_t i = 0; i < phases.size(); ++i) {
        if (SameId(phases[i].id, id)) {
            return i;
        }
    }
    if (phases.size() >= kPhasesKept) {
        return std::string::npos;
    }
    phases.push_back({id, nullptr});
    return phases.size() - 1;
}

// One marker: a reflection at one wavelength.
struct Marker {
    double twoTheta = 0.0;
    int line = 1;  // 1 K-alpha1 (or the one wavelength), 2 K-alpha2
    int h = 0;
    int k = 0;
    int l = 0;
    double intensity = 0.0;
};

struct ReflectionColumns {
    Column h, k, l, phase, d, sinThetaOverLambda, wavelengthId, i100, fSquared;
};

ReflectionColumns ReflectionColumnsOf(const CifBlock& block) {
    ReflectionColumns c;
    c.h = FindColumn(block, "_refln_index_h");
    // A single reflection may be given as pairs rather than as a loop of one row.
    const auto inLoop = [&](std::string_view tag) {
        const Column column = FindColumn(block, tag);
        const bool isWithH = column.item == c.h.item || (!c.h.IsLoop() && !column.IsLoop());
        return isWithH ? column : Column{nullptr, 0, tag};
    };
    c.k = inLoop("_refln_index_k");
    c.l = inLoop("_refln_index_l");
    c.phase = inLoop("_pd_refln_phase_id");
    c.d = inLoop("_refln_d_spacing");
    c.sinThetaOverLambda = inLoop("_refln_sint/lambda");
    c.wavelengthId = inLoop("_pd_refln_wavelength_id");
    c.i100 = inLoop("_gsas_i100_meas");
    c.fSquared = inLoop("_refln_f_squared_meas");
    if (!c.fSquared.IsFound()) {
        c.fSquared = inLoop("_refln_f_squared_calc");
    }
    return c;
}

ReadStatus ReadIndex(const Column& column, std::size_t row, int& index) {
    double value = 0.0;
    bool given = false;
    if (ReadStatus status = ReadNumber(column, row, value, given); !status.IsOk()) {
        return status;
    }
    if (!given) {
        index = 0;  // a marker without a label
        return {};
    }
    if (!(std::abs(value) <= kMaxIndex) || value != std::trunc(value)) {
        return ReadFailure(ReadCode::BadField, column.Line(),
                           std::string(column.tag) + " of row " + std::to_string(row + 1) + ", " +
                               Quoted(column.Value(row)) + ", is no Miller index");
    }
    index = static_cast<int>(value);
    return {};
}

// The height of a peak from its squared structure factor: the Lorentz factor of a powder,
// 1 / (sin^2 theta cos theta), and for X-rays the polarisation of an unpolarised beam.
double PeakIntensity(double fSquared, double twoTheta, bool isNeutron) {
    const double theta = twoTheta / 2.0 / kDegreesPerRadian;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    if (!(s * s * c > 1.0e-9)) {
        return 0.0;
    }
    const double c2 = std::cos(2.0 * theta);
    const double polarisation = isNeutron ? 1.0 : (1.0 + c2 * c2) / 2.0;
    return fSquared * polarisation / (s * s * c);
}

struct ReflectionTally {
    long withoutPosition = 0;  // no d-spacing, or beyond 180 degrees at the wavelength
    bool hasIntensities = false;
    bool needsWavelength = false;
};

// The markers of one reflection loop, by phase (`phase` when the loop names none).
ReadStatus ReadReflectionLoop(const CifBlock& block,
                              std::size_t phase,
                              const Radiation& r,
                              const PlotData& out,
                              std::vector<Phase>& phases,
                              std::vector<std::vector<Marker>>& markers,
                              ReflectionTally& tally) {
    const ReflectionColumns c = ReflectionColumnsOf(block);
    tally.hasIntensities = tally.hasIntensities || c.i100.IsFound() || c.fSquared.IsFound();
    for (std::size_t row = 0; row < c.h.Length(); ++row) {
        Marker m;
        for (const auto& [column, index] :
             {std::pair{&c.h, &m.h}, std::pair{&c.k, &m.k}, std::pair{&c.l, &m.l}}) {
            if (ReadStatus status = ReadIndex(*column, row, *index); !status.IsOk()) {
                return status;
            }
        }
        double d = 0.0;
        bool given = false;
        if (c.d.IsFound()) {
            if (ReadStatus status = ReadNumber(c.d, row, d, given); !status.IsOk()) {
                return status;
            }
        } else if (c.sinThetaOverLambda.IsFound()) {
            double s = 0.0;
            if (ReadStatus status = ReadNumber(c.sinThetaOverLambda, row, s, given);
                !status.IsOk()) {
                return status;
            }
            given = given && s > 0.0;
            d = given ? 1.0 / (2.0 * s) : 0.0;
        }
        double intensity = 0.0;
        bool hasIntensity = false;
        const Column& source = c.i100.IsFound() ? c.i100 : c.fSquared;
        if (ReadStatus status = ReadNumber(source, row, intensity, hasIntensity); !status.IsOk()) {
            return status;
        }
        // Rows that name no phase belong to `phase`, or to a phase "1" when none is known.
        const std::size_t p = c.phase.IsFound() ? PhaseIndex(phases, TextOf(c.phase.Value(row)))
                              : phase < phases.size() ? phase
                                                      : PhaseIndex(phases, "1");
        if (p == std::string::npos) {
            continue;  // a phase past those the plot shows
        }
        if (markers.size() < phases.size()) {
            markers.resize(phases.size());
        }
        // The wavelength of the row when the loop names it, else both K-alpha lines.
        std::vector<std::pair<double, int>> lines;
        if (c.wavelengthId.IsFound() && !r.lines.empty()) {
            const std::string id = TextOf(c.wavelengthId.Value(row));
            double lambda = r.alpha1;
            for (const auto& [lineId, lineLambda] : r.lines) {
                if (SameId(lineId, id)) {
                    lambda = lineLambda;
                }
            }
            lines.emplace_back(lambda, !r.id2.empty() && SameId(r.id2, id) ? 2 : 1);
        } else {
            lines.emplace_back(r.alpha1, 1);
            if (r.alpha2 > 0.0) {
                lines.emplace_back(r.alpha2, 2);
            }
        }
        tally.needsWavelength = true;
        if (!given || !(d > 0.0) || !(r.alpha1 > 0.0)) {
            ++tally.withoutPosition;
            continue;
        }
        for (const auto& [lambda, line] : lines) {
            const double s = lambda / (2.0 * d);
            if (!(s < 1.0)) {
                ++tally.withoutPosition;
                continue;
            }
            m.twoTheta = 2.0 * std::asin(s) * kDegreesPerRadian;
            m.line = line;
            const double lineShare = line == 2 ? r.ratio : 1.0;
            m.intensity = !hasIntensity ? 0.0
                          : c.i100.IsFound()
                              ? intensity * lineShare
                              : PeakIntensity(intensity, m.twoTheta, r.isNeutron) * lineShare;
            if (m.twoTheta >= out.full.fullStart && m.twoTheta <= out.full.fullEnd) {
                markers[p].push_back(m);
            }
        }
    }
    return {};
}

// Fills the list with the markers phase by phase, as many as the capacity keeps, then sorts
// them by 2-theta.
void StoreReflections(const std::vector<std::vector<Marker>>& markers,
                      int phaseCount,
                      const InputFile& file,
                      PlotData& out,
                      ReportLines& report) {
    long total = 0;
    for (int p = 0; p < phaseCount; ++p) {
        total += static_cast<long>(markers[static_cast<std::size_t>(p)].size());
    }
    const int capacity = std::max(file.settings.maxReflections, 0);
    const int kept = static_cast<int>(std::min<long>(total, capacity));
    out.ResizeReflections(kept);
    ReflectionList& list = out.reflections;
    list.phaseRefCount.fill(0);
    list.phaseCount = static_cast<std::int16_t>(phaseCount);
    int refNo = 0;
    for (int p = 1; p <= phaseCount; ++p) {
        int count = 0;
        for (const Marker& m : markers[static_cast<std::size_t>(p - 1)]) {
            if (refNo >= kept) {
                break;
            }
            ++refNo;
            ++count;
            list.RefPos(refNo) = static_cast<float>(m.twoTheta);
            list.RefCode(refNo) = static_cast<std::int16_t>(m.line);
            list.RefH(refNo) = static_cast<std::int16_t>(m.h);
            list.RefK(refNo) = static_cast<std::int16_t>(m.k);
            list.RefL(refNo) = static_cast<std::int16_t>(m.l);
            out.refIntensity.Raw(refNo) = Single(m.intensity);
        }
        list.PhaseRefCount(p) = static_cast<std::int16_t>(count);
        report.push_back(PhaseReportLine(p, count));
    }
    if (total > kept) {
        report.push_back(ReflectionLimitReportLine(file.settings.maxReflections));
        out.reflectionsInFile = total;
    }
    SortReflections(list, out.refIntensity, out.reflectionCount);
    NormalizeIntensities(list, out.refIntensity);
}

ReadStatus ReadReflections(const CifBlock& pattern,
                           const Radiation& r,
                           const InputFile& file,
                           PlotData& out,
                           ReportLines& report,
                           std::vector<Phase>& phases) {
    std::vector<std::vector<Marker>> markers(phases.size());
    ReflectionTally tally;
    bool hasLoop = false;
    if (FindColumn(pattern, "_refln_index_h").IsFound()) {
        hasLoop = true;
        if (ReadStatus status = ReadReflectionLoop(pattern, 0, r, out, phases, markers, tally);
            !status.IsOk()) {
            return status;
        }
    } else {
        for (std::size_t p = 0; p < phases.size(); ++p) {
            const CifBlock* block = phases[p].block;
            if (block == nullptr || !FindColumn(*block, "_refln_index_h").IsFound()) {
                continue;
            }
            hasLoop = true;
            if (ReadStatus status = ReadReflectionLoop(*block, p, r, out, phases, markers, tally);
                !status.IsOk()) {
                return status;
            }
        }
    }
    if (!hasLoop) {
        return {};
    }
    markers.resize(phases.size());
    const int phaseCount = static_cast<int>(std::min<std::size_t>(phases.size(), kMaxPhases));
    if (phases.size() > static_cast<std::size_t>(kMaxPhases)) {
        report.push_back(" Warning: only " + fixedio::FormatInt(I(5), kMaxPhases) +
                         " phases can be read in");
    }
    if (tally.needsWavelength && !(r.alpha1 > 0.0)) {
        report.push_back(" No wavelength in the file: the reflections are not shown");
    } else if (tally.withoutPosition > 0) {
        report.push_back(" Reflections without a 2-theta (not shown): " +
                         std::to_string(tally.withoutPosition));
    }
    StoreReflections(markers, phaseCount, file, out, report);
    out.hasHkl = 1;
    out.hasIntensities = tally.hasIntensities ? 1 : 0;
    return {};
}

// ---------------------------------------------------------------------------
// The title

// What a crystallographer calls a phase: its name (common, mineral or systematic), else its
// formula, with the space group.
std::string PhaseName(const CifBlock& block) {
    std::string name;
    for (const std::string_view tag :
         {"_chemical_name_common", "_chemical_name_mineral", "_chemical_name_systematic",
          "_chemical_formula_sum", "_chemical_formula_moiety", "_pd_phase_name"}) {
        name = TextOf(block, tag);
        if (!name.empty()) {
            break;
        }
    }
    std::string group;
    for (const std::string_view tag :
         {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m"}) {
        group = TextOf(block, tag);
        if (!group.empty()) {
            break;
        }
    }
    if (name.empty() || group.empty()) {
        return name + group;
    }
    return name + "  " + group;
}

std::string TitleOf(const std::vector<Phase>& phases, const CifBlock& pattern) {
    std::string title;
    for (const Phase& phase : phases) {
        const std::string name = phase.block != nullptr ? PhaseName(*phase.block) : "";
        if (!name.empty()) {
            title += (title.empty() ? "" : "; ") + name;
        }
        if (title.size() >= kTitleChars) {
            break;
        }
    }
    if (title.empty()) {
        title = PhaseName(pattern);
    }
    if (title.empty()) {
        title = TextOf(pattern, "_pd_block_id");
    }
    if (title.empty()) {
        title = TextOf("data_" + std::string(pattern.name));
    }
    return title;
}

// ---------------------------------------------------------------------------

// The pattern's points on its grid, cut at the capacity, interpolated when uneven.
ReadStatus ReadPattern(const PatternColumns& p,
                       const InputFile& file,
                       PlotData& out,
                       ReportLines& report,
                       bool& isMeasuredSet) {
    if (ReadStatus status = CheckSameLoop(p.calculated, p.observed); !status.IsOk()) {
        return status;
    }
    if (ReadStatus status = CheckSameLoop(p.background, p.observed); !status.IsOk()) {
        return status;
    }
    if (ReadStatus status = CheckSameLoop(p.weight, p.observed); !status.IsOk()) {
        return status;
    }
    AngleSource angles;
    if (ReadStatus status = FindAngles(p, angles); !status.IsOk()) {
        return status;
    }
    const std::size_t inFile = p.observed.Length();
    report.push_back(PointsReportLine(static_cast<long>(inFile)));
    if (inFile < 2) {
        return ReadFailure(ReadCode::TooShort, p.observed.Line(),
                           "the pattern holds fewer than two points");
    }
    if (ReadStatus status = CheckDeclaredCount(p, inFile); !status.IsOk()) {
        return status;
    }
    if (!angles.list.IsFound()) {
        const double steps = angles.step > 0.0 ? (angles.end - angles.start) / angles.step : -1.0;
        if (!(std::abs(steps + 1.0 - static_cast<double>(inFile)) < 0.5)) {
            return ReadFailure(ReadCode::BadField, p.observed.Line(),
                               std::string(angles.name) + " from " + Decimal(angles.start, 4) +
                                   " to " + Decimal(angles.end, 4) + " in steps of " +
                                   Decimal(angles.step, 5) + " does not hold the " +
                                   std::to_string(inFile) + " points of the loop");
        }
    }
    const int capacity = std::max(file.settings.maxPoints, 2);
    const std::size_t kept = std::min(inFile, static_cast<std::size_t>(capacity));
    if (inFile > kept) {
        report.push_back(PointLimitReportLine(capacity));
        out.pointsInFile = static_cast<long>(inFile);
    }
    PointValues values;
    if (ReadStatus status = ReadPoints(p, angles.list, kept, values); !status.IsOk()) {
        return status;
    }
    if (std::find(values.hasObserved.begin(), values.hasObserved.end(), 1) ==
        values.hasObserved.end()) {
        return ReadFailure(ReadCode::BadField, p.observed.Line(),
                           "the pattern has no observed value");
    }
    Curves curves;
    MakeCurves(values, kept, curves);
    EvenGrid grid{angles.start, angles.step, static_cast<int>(kept)};
    bool isInterpolated = false;
    if (angles.list.IsFound()) {
        const std::span<const double> twoTheta(values.twoTheta);
        if (const int point = FirstPositionNotRising(twoTheta); point != 0) {
            return ReadFailure(ReadCode::BadField, angles.list.Line(),
                               std::string(angles.name) + " does not rise at point " +
                                   std::to_string(point) + " (" +
                                   Decimal(twoTheta[static_cast<std::size_t>(point - 1)], 4) + ")");
        }
        if (IsEvenWithinRounding(twoTheta, values.halfDecimal)) {
            grid.start = twoTheta.front();
            grid.step = (twoTheta.back() - twoTheta.front()) / static_cast<double>(kept - 1);
        } else {
            grid = FinestStepGrid(twoTheta, capacity);
            isInterpolated = true;
        }
    }
    const int lastPoint = grid.count - 1;
    const auto start = static_cast<float>(std::clamp(grid.start, -1.0e30, 1.0e30));
    const auto step = static_cast<float>(std::clamp(grid.step, -1.0e30, 1.0e30));
    if (grid.count < 2 || !GridIsUsable(start, step, lastPoint)) {
        return ReadFailure(ReadCode::BadField, p.observed.Line(),
                           "the 2-theta grid from " + Decimal(grid.start, 4) + " in steps of " +
                               Decimal(grid.step, 6) + " cannot be drawn");
    }
    if (isInterpolated) {
        const auto n = static_cast<std::size_t>(grid.count);
        const std::span<const double> twoTheta(values.twoTheta);
        for (std::vector<double>* curve :
             {&curves.observed, &curves.calculated, &curves.difference, &curves.background}) {
            std::vector<double> onGrid(n);
            InterpolateOntoGrid(twoTheta, *curve, grid.start, grid.step, onGrid);
            *curve = std::move(onGrid);
        }
        report.push_back(" Uneven 2-theta steps: " + std::to_string(kept) +
                         " points interpolated onto a step of " + Decimal(grid.step, 5));
    }
    out.ResizePoints(grid.count);
    PatternArrays& pattern = out.pattern;
    for (int i = 0; i < grid.count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yObs[index] = Single(curves.observed[index]);
        pattern.yCalc[index] = Single(curves.calculated[index]);
        pattern.yDiff[index] = Single(curves.difference[index]);
        pattern.yBack[index] = curves.hasBackground ? Single(curves.background[index]) : 0.0F;
    }
    SetRefinementGrid(start, step, lastPoint, out);
    isMeasuredSet = !curves.hasCalculated;
    if (isMeasuredSet) {
        // Only the observed pattern: shown as the measured data set it is.
        out.kind = DataKind::MeasuredSet;
        out.raw = {start, step, out.full.fullEnd, static_cast<std::int16_t>(lastPoint)};
        for (int i = 0; i < grid.count; ++i) {
            const auto index = static_cast<std::size_t>(i);
            pattern.yCalc[index] = 0.0F;
            pattern.yDiff[index] = 0.0F;
            pattern.yBack[index] = 0.0F;
        }
        report.push_back(" No calculated pattern: the observed pattern is shown alone");
        return {};
    }
    out.hasRefinedBackground =
        curves.hasBackground ? RefinedBackground::InPattern : RefinedBackground::None;
    if (curves.unrefined > 0) {
        report.push_back(" " + std::to_string(curves.unrefined) +
                         " points not refined (weight 0 or no calculated value): no difference");
    }
    return {};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Whether `pos` starts a word (`atLineStart`: a word with only blanks before it on its line).
bool StartsWord(std::string_view image, std::size_t pos, bool atLineStart) {
    std::size_t i = pos;
    while (i > 0 && IsBlank(image[i - 1]) && atLineStart) {
        --i;
    }
    return i == 0 || IsLineEnd(image[i - 1]) || (!atLineStart && IsBlank(image[i - 1]));
}

// Whether `word` (in lower case) starts a word of the text, without regard to case.
bool HasWord(std::string_view image, std::string_view word, bool atLineStart) {
    for (std::size_t pos = image.find('_'); pos != std::string_view::npos;
         pos = image.find('_', pos + 1)) {
        const std::size_t start = pos - std::min(pos, word.find('_'));
        if (start + word.size() <= image.size() &&
            EqualsIgnoringCase(image.substr(start, word.size()), word) &&
            StartsWord(image, start, atLineStart)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool RecognisePdCifFile(std::string_view image) {
    const std::string_view text = CifText(image);
    return HasWord(text, "data_", true) && HasWord(text, "_pd_", false);
}

ReadStatus ReadPdCifFile(const InputFile& file, PlotData& out, ReportLines& report) {
    report.push_back(" Powder CIF file: ");
    const std::string_view text = CifText(file.image);
    if (!RecognisePdCifFile(text)) {
        return ReadFailure(ReadCode::NotRecognised, 0,
                           "no CIF data block with powder diffraction (_pd_) tags");
    }
    std::vector<CifBlock> doc;
    if (ReadStatus status = ParseCif(text, doc); !status.IsOk()) {
        return status;
    }
    PatternColumns p;
    int patterns = 0;
    for (const CifBlock& block : doc) {
        PatternColumns candidate;
        if (FindPattern(block, candidate)) {
            if (++patterns == 1) {
                p = candidate;
            }
        }
    }
    if (patterns == 0) {
        return ReadFailure(ReadCode::BadField, 0,
                           "no data block holds a powder pattern (_pd_meas_counts_total, "
                           "_pd_meas_intensity_total or _pd_proc_intensity_total)");
    }
    bool isMeasuredSet = false;
    if (ReadStatus status = ReadPattern(p, file, out, report, isMeasuredSet); !status.IsOk()) {
        return status;
    }
    if (patterns > 1) {
        const int others = patterns - 1;
        report.push_back(" The pattern of data_" + TextOf(p.block->name).substr(0, 40) +
                         " shown; " + std::to_string(others) +
                         (others == 1 ? " other" : " others") + " in the file");
    }
    Radiation radiation;
    if (ReadStatus status = ReadRadiation(doc, *p.block, radiation); !status.IsOk()) {
        return status;
    }
    SetNeutron(doc, *p.block, radiation);
    SetWavelengths(radiation, out);
    std::vector<Phase> phases = PhasesOf(doc, *p.block);
    if (ReadStatus status = ReadReflections(*p.block, radiation, file, out, report, phases);
        !status.IsOk()) {
        return status;
    }
    for (std::size_t i = 0; i < phases.size() && i < out.reflections.phaseName.size(); ++i) {
        if (phases[i].block != nullptr) {
            out.reflections.phaseName[i] = PhaseName(*phases[i].block);
        }
    }
    out.scan.plotTitle.Assign(TitleOf(phases, *p.block));
    out.hasTitle = true;
    out.hasPhaseCurves = 0;
    if (isMeasuredSet) {
        out.kind = DataKind::MeasuredSet;
    }
    return {};
}

}  // namespace viewer
