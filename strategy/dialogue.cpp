// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/dialogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "fixedio/types.h"
#include "strategy/allocation.h"
#include "strategy/intensity_model.h"
#include "strategy/report.h"
#include "strategy/tables.h"
#include "strategy/text_format.h"

namespace strategy {

namespace {

// At the end of input this returns EndOfInput with an empty answer; otherwise it returns the
// default Ok status and `answer` holds the line.
DialogueStatus Ask(Console& console, std::string_view prompt, std::string& answer) {
    console.Write(prompt);
    if (!console.ReadLine(answer)) {
        return {DialogueCode::EndOfInput, {}};
    }
    return {};
}

// A line that ReadTypedReal refuses ends with BadNumber carrying the raw answer. The callers treat
// a value of exactly 0 as a request for the default.
DialogueStatus AskNumber(Console& console, std::string_view prompt, float& value) {
    std::string answer;
    DialogueStatus status = Ask(console, prompt, answer);
    if (!status.IsOk()) {
        return status;
    }
    if (!ReadTypedReal(answer, value)) {
        return {DialogueCode::BadNumber, answer};
    }
    return {};
}

// This is the integer counterpart of AskNumber, used for menu codes, where 0 likewise selects the
// default.
DialogueStatus AskCode(Console& console, std::string_view prompt, int& value) {
    std::string answer;
    DialogueStatus status = Ask(console, prompt, answer);
    if (!status.IsOk()) {
        return status;
    }
    if (!ReadTypedInteger(answer, value)) {
        return {DialogueCode::BadNumber, answer};
    }
    return {};
}

// The first N characters of an answer, a shorter answer padded with blanks.
template <std::size_t N>
std::array<char, N> Leading(std::string_view answer) {
    // Longer answers are cut and shorter ones blank-padded. With N = 2, "copper" gives "co" and
    // "c" gives "c ".
    std::array<char, N> text{};
    text.fill(' ');
    for (std::size_t i = 0; i < N && i < answer.size(); ++i) {
        text[i] = answer[i];
    }
    return text;
}

// A blank answer gives ' ', which the callers map to their default letter.
char FirstLetter(std::string_view answer) {
    return Leading<1>(answer)[0];
}

template <std::size_t N>
bool IsBlank(const std::array<char, N>& text) {
    for (const char ch : text) {
        if (ch != ' ') {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
std::string_view View(const std::array<char, N>& text) {
    // The view spans all N characters, trailing blanks included, so "C " never matches the
    // two-letter spelling "cu".
    return {text.data(), N};
}

// The scan: start and stop angle, step, point count, block width. Refused combinations start the
// questions again from the start angle.
DialogueStatus AskScan(Console& console, RunParameters& params) {
    // Every refusal below `continue`s here, so start, stop and step are all asked again, not just
    // the faulty value.
    for (;;) {
        float start = 0.0F;
        DialogueStatus status =
            AskNumber(console, " Enter  START angle (deg)            [D:   10   > ", start);
        if (!status.IsOk()) {
            return status;
        }
        start = start == 0.0F ? 10.0F : start;

        float stop = 0.0F;
        status = AskNumber(
            console, " Enter  STOP  angle (deg)            [D:  " + I(160, 3) + "   > ", stop);
        if (!status.IsOk()) {
            return status;
        }
        stop = stop == 0.0F ? 160.0F : stop;
        // Start equal to stop passes this check and gives a single point.
        if (stop < start || start < 1.0F || stop > 160.0F) {
            console.WriteLine(" Incorrect angle limits - TRY AGAIN ");
            console.WriteLine();
            continue;
        }

        float step = 0.0F;
        status = AskNumber(console, " Enter  STEP WIDTH  (deg)            [D: 0.020  > ", step);
        if (!status.IsOk()) {
            return status;
        }
        step = step == 0.0F ? 0.02F : step;
        if (step < 0.0F) {
            console.WriteLine(" A negative step width is not possible - TRY AGAIN ");
            console.WriteLine();
            continue;
        }
        // This rounds to the nearest 0.005. For 0.023: 4.6 + 0.5 truncates to 5, giving 0.025, and
        // the 0.002 difference triggers the message. A step within 0.0005 of a multiple, such as
        // 0.0201, is kept unrounded.
        const float multiple = std::trunc(step * 200.0F + 0.5F) / 200.0F;
        if (std::fabs(step - multiple) > 0.0005F) {
            step = multiple;
            console.WriteLine(" Step width not a multiple of 0.005 - changed to" + F(step, 6, 3));
        }
        // For 0.002: 0.4 + 0.5 truncates to 0, so the step becomes 0 and is refused.
        if (step <= 0.0F) {
            // Only a step below 0.0025 rounds to nothing; no grid can be laid with it.
            console.WriteLine(" A step width of 0.000 is not possible - TRY AGAIN ");
            console.WriteLine();
            continue;
        }

        // Compared as a real first: an absurdly small step would overflow the integer count.
        const float points = (stop - start) / step + 1.5F;
        if (points >= static_cast<float>(kMaxPoints + 1)) {
            // Clamping before the cast keeps a huge real count within the range of long.
            const long shown = points < 1.0e9F ? static_cast<long>(points) : 999999999L;
            console.WriteLine(I(shown, 7) + " data points is too many - decrease scan range or " +
                              "increase step width");
            console.WriteLine();
            continue;
        }
        const int pointCount = static_cast<int>(points);

        float blockWidth = 0.0F;
        status = AskNumber(
            console, " Enter BLOCK WIDTH  (deg)            [D:  " + I(1, 3) + "   > ", blockWidth);
        if (!status.IsOk()) {
            return status;
        }
        // Anything below 1, the default 0 included, becomes 1, and the result is rounded to whole
        // degrees. For example, 2.5 becomes 3.
        blockWidth = blockWidth < 1.0F ? 1.0F : blockWidth;
        blockWidth = std::trunc(blockWidth + 0.5F);

        // The values are stored before the trial division because DivideIntoBlocks reads them from
        // `params`. After a refusal they are overwritten on the next round.
        params.startAngle = start;
        params.stopAngle = stop;
        params.stepWidth = step;
        params.pointCount = pointCount;
        params.blockWidth = blockWidth;

        // A step wider than a block leaves blocks without points (and, for steps of several
        // degrees, more blocks than the table holds); such a scan cannot be shared out.
        BlockTable trial;
        // The trial table serves only this check and is discarded.
        if (step > blockWidth || !DivideIntoBlocks(params, trial)) {
            console.WriteLine(" Step width larger than block width - TRY AGAIN ");
            console.WriteLine();
            continue;
        }
        return {};
    }
}

// The total counting time. Every step is counted at least 0.05 s, so a smaller share cannot be
// kept to; the step times are written in six columns (at most 999.95 s) and the total in ten,
// so a larger one cannot be written. Both are refused rather than planned silently.
DialogueStatus AskTotalTime(Console& console, RunParameters& params) {
    // `least` and `most` depend on pointCount, so AskScan must have run first. For 7501 points,
    // `least` is 375.05 s.
    const auto points = static_cast<float>(params.pointCount);
    const float least = kShortestStepTime * points;
    const float most = std::min(kLongestStepTime * points, kLongestTotalTime);
    for (;;) {
        float total = 0.0F;
        DialogueStatus status =
            AskNumber(console, " Enter  TOTAL COUNTING TIME (sec)    [D: 14400  > ", total);
        if (!status.IsOk()) {
            return status;
        }
        total = total == 0.0F ? 14400.0F : total;
        // A hair of slack, so that a typed limit is not refused for its last binary digit.
        if (total < least * 0.999999F || total > most) {
            // The limits are formatted with two and one decimal places and stripped of padding
            // before they are shown.
            const std::string low = F(least, 12, 2);
            const std::string high = F(most, 12, 1);
            console.WriteLine(" Total counting time must lie between " +
                              std::string(fixedio::TrimBlanks(low)) + " and " +
                              std::string(fixedio::TrimBlanks(high)) + " sec - TRY AGAIN");
            continue;
        }
        params.totalTime = total;
        // For 14400 s over 7501 points: 1.9197 × 20 + 0.5 = 38.89, which truncates to 38, giving
        // 1.90 s.
        params.fixedStepTime = RoundToTwentieth(total / points);
        return {};
    }
}

// Each entry pairs the two accepted spellings of a target with its wavelength.
struct Tube {
    std::string_view lower;
    std::string_view upper;
    float wavelength;
};
// clang-format off
constexpr std::array<Tube, 5> kTubes = {{
    {"cu", "CU", 1.54056F},
    {"fe", "FE", 1.93604F},
    {"co", "CO", 1.78896F},
    {"mo", "MO", 0.70930F},
    {"ag", "AG", 0.55941F},
}};
// clang-format on

DialogueStatus AskTube(Console& console, RunParameters& params) {
    for (;;) {
        std::string answer;
        DialogueStatus status =
            Ask(console, " Enter  TUBE TARGET  Fe Co Cu Mo Ag  [D:  Cu    > ", answer);
        if (!status.IsOk()) {
            return status;
        }
        std::array<char, 2> tube = Leading<2>(answer);
        if (IsBlank(tube)) {
            tube = {'C', 'U'};
        }
        // Each target is known in all-lower or all-upper case only.
        for (const Tube& known : kTubes) {
            if (View(tube) == known.lower || View(tube) == known.upper) {
                // The symbol is stored as typed, in lower or upper case; the default is stored as
                // "CU".
                params.tubeSymbol = tube;
                params.wavelength = known.wavelength;
                return {};
            }
        }
        console.WriteLine(" Unknown tube type " + std::string(View(tube)) + " - TRY AGAIN");
    }
}

DialogueStatus AskMonochromator(Console& console, RunParameters& params) {
    for (;;) {
        std::string answer;
        DialogueStatus status =
            Ask(console, " Is a monochromator fitted  Y/N      [D:   Y    > ", answer);
        if (!status.IsOk()) {
            return status;
        }
        char letter = FirstLetter(answer);
        // A blank answer means yes. The monochromator field is coded 1 for no and 2 for yes, and
        // any other letter is refused.
        letter = letter == ' ' ? 'Y' : letter;
        if (letter == 'n' || letter == 'N') {
            params.monochromator = 1;
            return {};
        }
        if (letter == 'y' || letter == 'Y') {
            params.monochromator = 2;
            return {};
        }
        console.WriteLine(std::string(" ") + letter + "is an inappropriate response  - TRY AGAIN");
    }
}

DialogueStatus AskMuR(Console& console, RunParameters& params) {
    for (;;) {
        console.WriteLine();
        console.WriteLine(" Enter  uR  for DEBYE-SCHERRER");
        float muR = 0.0F;
        DialogueStatus status =
            AskNumber(console, " geometry   0.0 for flat plate       [D:  0.0   > ", muR);
        if (!status.IsOk()) {
            return status;
        }
        // The A* table ends at muR 9.9; interpolation needs the row above the value.
        if (muR >= 9.9F) {
            console.WriteLine(" uR must be less than 9.9 - TRY AGAIN");
            continue;
        }
        params.muR = muR;
        return {};
    }
}

DialogueStatus AskCrystalSystem(Console& console, RunParameters& params) {
    for (;;) {
        console.WriteLine();
        console.WriteLine(" Enter code for CRYSTAL SYSTEM");
        console.WriteLine(" 1 = Cubic       2 = Tetragonal   3 = Orthorhombic");
        int code = 0;
        DialogueStatus status =
            AskCode(console, " 4 = Hexagonal   5 = Monoclinic   6 = Triclinic     [D:3 > ", code);
        if (!status.IsOk()) {
            return status;
        }
        // Zero selects 3, orthorhombic. Codes 1 to 6 are cast straight to CrystalSystem in menu
        // order.
        code = code == 0 ? 3 : code;
        if (code >= 1 && code <= 6) {
            params.crystalSystem = static_cast<CrystalSystem>(code);
            return {};
        }
        console.WriteLine(I(code, 5) + " is an invalid entry - TRY AGAIN");
    }
}

void UseIronFormula(RunParameters& params) {
    params.atomTypeCount = 1;
    // The symbol is blank-padded to four characters, like typed symbols.
    params.atomSymbol[0] = {'F', 'E', ' ', ' '};
    params.atomCount[0] = 1.0F;
}

DialogueStatus AskFormula(Console& console, RunParameters& params) {
    console.WriteLine();
    std::string answer;
    DialogueStatus status =
        Ask(console, " Enter  CHEMICAL FORMULA ?   Y/N    [D:   N    > ", answer);
    if (!status.IsOk()) {
        return status;
    }
    const char letter = FirstLetter(answer);
    // Any answer other than y or Y, blank included, takes the one-iron-atom formula.
    if (letter != 'y' && letter != 'Y') {
        UseIronFormula(params);
        return {};
    }

    console.WriteLine();
    console.WriteLine();
    int count = 0;
    for (;;) {
        status = Ask(console,
                     " Enter SYMBOL for element #" + I(count + 1, 2) + " (Return to end list) > ",
                     answer);
        if (!status.IsOk()) {
            return status;
        }
        Symbol symbol = Leading<4>(answer);
        // The blank check comes before the limit check, so Return ends a full list quietly. A
        // symbol typed once the list is full is discarded with the message.
        if (IsBlank(symbol)) {
            break;
        }
        if (count == kMaxAtomTypes) {
            console.WriteLine(" A formula has at most 15 atom types - list ended");
            break;
        }
        // Upper-casing before the lookup lets "fe", "Fe" and "FE" all find the element;
        // FindElement returning 0 means no match.
        for (char& ch : symbol) {
            if (ch >= 'a' && ch <= 'z') {
                ch = static_cast<char>(ch - 'a' + 'A');
            }
        }
        if (FindElement(symbol) == 0) {
            console.WriteLine(" Element symbol " + std::string(View(symbol)) +
                              " not found - TRY AGAIN ");
            // An unknown symbol is asked again under the same element number, without counting.
            continue;
        }
        params.atomSymbol[static_cast<std::size_t>(count)] = symbol;
        ++count;
    }
    console.WriteLine();
    console.WriteLine();
    if (count == 0) {
        // An empty list leaves nothing to scatter; the run goes on as without a formula.
        console.WriteLine(" No element symbol entered - one FE atom used");
        UseIronFormula(params);
        return {};
    }

    params.atomTypeCount = count;
    // The atom counts are asked only after the whole symbol list is complete, in the order the
    // symbols were entered; 0 means one atom.
    for (int k = 0; k < count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        float atoms = 0.0F;
        status = AskNumber(console,
                           " Enter number of " + std::string(View(params.atomSymbol[index])) +
                               " atoms in formula [D:1> ",
                           atoms);
        if (!status.IsOk()) {
            return status;
        }
        params.atomCount[index] = atoms == 0.0F ? 1.0F : atoms;
    }
    // The finished formula is echoed through FormulaLines.
    console.Write(FormulaLines(params));
    return {};
}

}  // namespace

// The order matters: the scan fixes pointCount, which the total-time limits need, and the total
// fixes fixedStepTime, from which the default minimum is derived. Any non-Ok status returns at
// once, leaving the later fields unset.
DialogueStatus RunDialogue(Console& console, RunParameters& params) {
    DialogueStatus status = AskScan(console, params);
    if (!status.IsOk()) {
        return status;
    }

    status = AskTotalTime(console, params);
    if (!status.IsOk()) {
        return status;
    }
    // This is RoundToTwentieth of a tenth of the fixed step time. For 1.90 s: 0.19 × 20 + 0.5 =
    // 4.3, which truncates to 4, giving 0.20 s.
    const float defaultMin = std::trunc(params.fixedStepTime * 0.1F * 20.0F + 0.5F) / 20.0F;

    float minimum = 0.0F;
    status = AskNumber(console,
                       " Enter  MINIMUM step count time      [D:" + F(defaultMin, 5, 2) + "   > ",
                       minimum);
    if (!status.IsOk()) {
        return status;
    }
    // A typed minimum is only rounded to 0.05 s; no range is checked here.
    params.minStepTime = minimum == 0.0F ? defaultMin : RoundToTwentieth(minimum);

    status = AskTube(console, params);
    if (!status.IsOk()) {
        return status;
    }
    status = AskMonochromator(console, params);
    if (!status.IsOk()) {
        return status;
    }

    float b = 0.0F;
    status = AskNumber(console, " Enter  THERMAL VIBRATION (B) value  [D:  0.5   > ", b);
    if (!status.IsOk()) {
        return status;
    }
    // Because 0 selects the default 0.5, a B of exactly zero cannot be entered.
    params.bFactor = b == 0.0F ? 0.5F : b;

    status = AskMuR(console, params);
    if (!status.IsOk()) {
        return status;
    }
    status = AskCrystalSystem(console, params);
    if (!status.IsOk()) {
        return status;
    }
    return AskFormula(console, params);
}

}  // namespace strategy
