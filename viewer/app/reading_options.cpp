// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/reading_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/display/radiation.h"

namespace viewer {

namespace {

// The longest wavelength the settings file can hold (F8.5).
constexpr float kLongestWavelength = 99.99999F;

// The tube's lines, in angstrom: alpha-1, alpha-2 and beta-1.
struct Tube {
    std::string_view symbol;
    float kAlpha1;
    float kAlpha2;
    float kBeta1;
};

// A silver tube is not among the anodes of the radiation menu; its lines (angstrom) are those
// of the International Tables for Crystallography, vol. C, table 4.2.2.1.
constexpr Tube kSilver = {"Ag", 0.5594075F, 0.563798F, 0.497069F};

// The whole text must be consumed. For example, "12x" fails because from_chars stops at the x, and
// "+5" fails because from_chars accepts no plus sign.
bool ParseWhole(std::string_view text, int low, int high, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low &&
           value <= high;
}

// std::from_chars accepts "inf" and "nan", and std::isfinite rejects both.
bool ParseReal(std::string_view text, float& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

// The first ASCII letter is made upper case and the rest lower case, so "cU" becomes "Cu" and
// matches the table's symbols.
std::string Capitalised(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (i == 0 && c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (i > 0 && c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Silver is checked separately because it is not among the rows of kAnodeTable.
bool IsKnownAnode(std::string_view symbol) {
    if (symbol == kSilver.symbol) {
        return true;
    }
    for (const Anode& row : kAnodeTable) {
        if (symbol == row.symbol) {
            return true;
        }
    }
    return false;
}

bool TakeValue(const std::string& name, const std::string& value, ReadingOptions& options,
               std::string& error) {
    if (name == "--max-points") {
        if (!ParseWhole(value, 2, kLargestPattern, options.maxPoints)) {
            error = "--max-points must be a whole number from 2 to " +
                    std::to_string(kLargestPattern) + ", not \"" + value + "\"";
            return false;
        }
    } else if (name == "--wavelength") {
        // The wavelength must be above 0 and at most 99.99999, the largest value F8.5 can write;
        // 100 is rejected.
        if (!ParseReal(value, options.wavelength) || !(options.wavelength > 0.0F) ||
            options.wavelength > kLongestWavelength) {
            error = "--wavelength must be a wavelength in angstrom above 0 and below 100, not \"" +
                    value + "\"";
            return false;
        }
    } else if (name == "--anode") {
        // The capitalised form is stored, while the error message quotes the value as typed.
        options.anode = Capitalised(value);
        if (!IsKnownAnode(options.anode)) {
            error = "--anode must be Cr, Fe, Co, Ni, Cu, Mo or Ag, not \"" + value + "\"";
            return false;
        }
    } else if (name == "--scan" || name == "--bank") {
        // The reference selects the field to fill, so one check serves both options.
        int& target = name == "--scan" ? options.scan : options.bank;
        if (!ParseWhole(value, 1, 9999, target)) {
            error = name + " must be a whole number from 1, not \"" + value + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool TakeReadingOptions(std::vector<std::string>& args,
                        ReadingOptions& options,
                        std::string& error) {
    // Names are compared exactly, so "--Scan" is not a reading option and stays among the
    // arguments.
    static constexpr std::array<std::string_view, 5> kNames = {
        "--max-points", "--wavelength", "--anode", "--scan", "--bank"};
    std::vector<std::string> kept;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Without an "=", substr(0, npos) takes the whole argument as the name.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        bool isOption = false;
        for (const std::string_view known : kNames) {
            isOption = isOption || name == known;
        }
        if (!isOption) {
            kept.push_back(arg);
            continue;
        }
        std::string value;
        // When the value is the next argument, OptionValue advances i past it, so the value is not
        // kept as an argument.
        if (!OptionValue(args, i, eq, name, value, error)) {
            return false;
        }
        // Each option may appear once. For example, "--scan 2 --scan=3" fails, while --scan and
        // --bank are counted apart.
        for (const std::string& earlier : seen) {
            if (earlier == name) {
                error = name + " is given twice";
                return false;
            }
        }
        seen.push_back(name);
        if (!TakeValue(name, value, options, error)) {
            return false;
        }
    }
    // The check runs after every argument is read. A given wavelength is always above 0 and a
    // given anode is never empty, so these tests mean "both given".
    if (options.wavelength > 0.0F && !options.anode.empty()) {
        error = "--wavelength and --anode cannot both be given";
        return false;
    }
    // `args` is replaced only on success. On any failure it keeps all its arguments, though
    // `options` may already be partly filled.
    args = std::move(kept);
    return true;
}

void ApplyReadingOptions(const ReadingOptions& options, bool unattended, ViewerState& state) {
    ReadingState& reading = state.reading;
    // A reflection capacity is never set below kMaxReflections. For example, --max-points 100
    // leaves it at kMaxReflections.
    if (options.maxPoints > 0) {
        reading.maxPoints = options.maxPoints;
        reading.maxReflections = std::max(options.maxPoints, kMaxReflections);
        reading.maxPointsGiven = true;
    } else if (unattended) {
        reading.maxPoints = kLargestPattern;
        reading.maxReflections = kLargestPattern;
    }
    // A 0 passes through unchanged and means the first scan or bank.
    reading.scanNo = options.scan;
    reading.bankNo = options.bank;
    reading.radiationWavelength = options.wavelength;
    reading.radiationAnode = options.anode;
    ApplyRadiationOption(state);
}

void ApplyRadiationOption(ViewerState& state) {
    const ReadingState& reading = state.reading;
    ScanInfo& scan = state.scan;
    if (reading.radiationWavelength > 0.0F) {
        // A given wavelength fills every entry, and the anode symbol is cleared.
        scan.wavelength.fill(reading.radiationWavelength);
        state.input.anodeSymbol.Assign("");
    } else if (reading.radiationAnode == kSilver.symbol) {
        // Not an anode of the table: its lines are set here and the symbol names it.
        state.input.anodeSymbol.Assign(kSilver.symbol);
        // Wavelength(1) is the 2:1 weighted mean of alpha-1 and alpha-2: (2 × 0.5594075 +
        // 0.563798) / 3 ≈ 0.560871.
        scan.Wavelength(2) = kSilver.kAlpha1;
        scan.Wavelength(3) = kSilver.kAlpha2;
        scan.Wavelength(1) = kSilver.kAlpha1 * 2.0F / 3.0F + kSilver.kAlpha2 / 3.0F;
        scan.Wavelength(4) = kSilver.kBeta1;
    } else if (!reading.radiationAnode.empty()) {
        state.input.anodeSymbol.Assign(reading.radiationAnode);
        SetAnodeWavelengths(state.input.anodeSymbol, scan.wavelength);
    }
}

bool HasOption(const std::vector<std::string>& args, std::string_view name) {
    for (const std::string_view arg : args) {
        // "--scan" and "--scan=2" match, but "--scanner" does not, because a longer argument must
        // have "=" right after the name.
        if (arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                            arg[name.size()] == '=')) {
            return true;
        }
    }
    return false;
}

// Only ASCII A to Z are changed; every other byte stays as it is.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool OptionValue(const std::vector<std::string>& args,
                 std::size_t& i,
                 std::size_t eq,
                 const std::string& name,
                 std::string& value,
                 std::string& error) {
    // The value after "=" may be empty, as in "--scan=", and is then rejected by TakeValue's
    // checks.
    if (eq != std::string::npos) {
        value = args[i].substr(eq + 1);
        return true;
    }
    if (i + 1 < args.size()) {
        // i is advanced here, so the caller's loop continues after the value.
        value = args[++i];
        return true;
    }
    error = name + " needs a value";
    return false;
}

}  // namespace viewer
