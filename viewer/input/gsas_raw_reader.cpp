// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/gsas_raw_reader.h"

// A constant-wavelength bank in its record types (columns 1-based):
//
//          1         2         3         4
// 1234567890123456789012345678901234567890
// PbSO4 D1A neutron 1.909 A                  title: any bytes, or blank
// BANK 1 2919 292 CONST 1000 5 0 0 STD       free format; start and step in centidegrees
//  1   220 1   214    1166 1   219           STD: 10(I2,F6.0), a blank counter counts 1
//     523.     48.    442.     44.           ESD: 5(F8.0 intensity, F8.0 esd)
// 1000.0 523.0 21.9                          FXY, FXYE: x (centidegrees), y[, esd] per line

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fixedio/fixedio.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"

namespace viewer {

namespace {

using fixedio::F;
using fixedio::I;
using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

// The recogniser looks for the BANK line up to this line of the file (the title is line 1).
constexpr int kLastBankLineLooked = 7;
// Further banks named in the report line; more are only counted.
constexpr std::size_t kBanksNamed = 8;
// Items of a file quoted in a message are cut to this length.
constexpr std::size_t kQuotedLength = 16;

constexpr std::string_view kTimeOfFlight =
    "the bank holds time-of-flight data, which torvik does not show";

enum class RecordType { Std, Esd, Fxy, Fxye };

struct Bank {
    std::string_view number;  // as written
    std::int32_t pointCount = 0;
    double start = 0.0;  // centidegrees
    double step = 0.0;   // centidegrees
    RecordType type = RecordType::Std;
};

struct Item {
    std::string_view text;
    int column = 0;  // 1-based
};

// Free-format items and where they start, so that a message can point at one.
void SplitWithColumns(std::string_view line, std::vector<Item>& items) {
    constexpr std::string_view kSeparators = " \t,\r";
    items.clear();
    std::size_t pos = 0;
    while (true) {
        const std::size_t first = line.find_first_not_of(kSeparators, pos);
        if (first == std::string_view::npos) {
            return;
        }
        const std::size_t last = std::min(line.find_first_of(kSeparators, first), line.size());
        items.push_back({line.substr(first, last - first), static_cast<int>(first) + 1});
        pos = last;
    }
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text.substr(0, kQuotedLength)) + "\"";
}

// The lines after the title. The title ends at its LF and nowhere else: writers leave binary
// bytes in it, and a Ctrl-Z there would otherwise end the file.
bool AfterTitle(std::string_view image, std::string_view& body) {
    const std::size_t lf = image.find('\n');
    if (lf == std::string_view::npos) {
        return false;
    }
    body = image.substr(lf + 1);
    return true;
}

bool IsBankLine(std::string_view line) {
    return line.starts_with("BANK") &&
           (line.size() == 4 || line[4] == ' ' || line[4] == '\t' || line[4] == '\r');
}

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// "TOF" as a word of its own: a header line that gives the units of a time-of-flight bank.
// A file name such as "POLARIS_TOF.prm" is no such word.
bool SaysTimeOfFlight(std::string_view line) {
    for (std::size_t at = line.find("TOF"); at != std::string_view::npos;
         at = line.find("TOF", at + 1)) {
        const bool startsWord = at == 0 || !IsWordCharacter(line[at - 1]);
        const bool endsWord = at + 3 == line.size() || !IsWordCharacter(line[at + 3]);
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

bool RecordTypeOf(std::string_view text, RecordType& type) {
    // clang-format off
    const struct { std::string_view name; RecordType type; } kTypes[] = {
        {"STD", RecordType::Std}, {"ESD", RecordType::Esd},
        {"FXY", RecordType::Fxy}, {"FXYE", RecordType::Fxye},
    };
    // clang-format on
    for (const auto& known : kTypes) {
        if (text == known.name) {
            type = known.type;
            return true;
        }
    }
    return false;
}

// BANK n nchan nrec binning bcoef1 bcoef2 [bcoef3 bcoef4] [type], read as GSAS reads it.
ReadStatus ReadBankLine(std::string_view line, int lineNo, Bank& bank) {
    std::vector<Item> items;
    SplitWithColumns(line, items);
    const auto bad = [&items, lineNo](std::size_t index, std::string detail) {
        ReadStatus status = ReadFailure(ReadCode::BadField, lineNo, std::move(detail));
        status.column = items[index].column;
        return status;
    };
    if (SaysTimeOfFlight(line)) {
        return ReadFailure(ReadCode::BadField, lineNo, std::string(kTimeOfFlight));
    }
    if (items.size() < 7) {
        return ReadFailure(ReadCode::BadField, lineNo,
                           "the BANK line needs bank number, points, records, binning, start "
                           "and step");
    }
    std::int32_t number = 0;
    std::int32_t records = 0;
    if (!fixedio::ReadTypedInt(items[1].text, number).IsOk()) {
        return bad(1, "the bank number " + Quoted(items[1].text) + " is not a whole number");
    }
    if (!fixedio::ReadTypedInt(items[2].text, bank.pointCount).IsOk() || bank.pointCount < 1) {
        return bad(
            2, "the number of points " + Quoted(items[2].text) + " is not a whole number above 0");
    }
    if (!fixedio::ReadTypedInt(items[3].text, records).IsOk()) {
        return bad(3, "the number of records " + Quoted(items[3].text) + " is not a whole number");
    }
    bank.number = items[1].text;
    const std::string_view binning = items[4].text;
    if (binning == "TIME_MAP" || binning == "SLOG" || binning == "RALF") {
        return bad(4, std::string(kTimeOfFlight));
    }
    if (binning != "CONST" && binning != "CONS") {
        return bad(4, "the binning " + Quoted(binning) + " is not read (CONST or CONS is)");
    }
    // The record type ends the line; a bank without one holds STD records.
    std::size_t coefficients = items.size() - 5;
    double value = 0.0;
    bank.type = RecordType::Std;
    if (!ItemValue(items.back().text, value)) {
        if (!RecordTypeOf(items.back().text, bank.type)) {
            return bad(items.size() - 1, "the record type " + Quoted(items.back().text) +
                                             " is not read (STD, ESD, FXY or FXYE are)");
        }
        --coefficients;
    }
    if (coefficients < 2) {
        return ReadFailure(ReadCode::BadField, lineNo,
                           "the BANK line needs start and step after the binning");
    }
    if (!ItemValue(items[5].text, bank.start)) {
        return bad(5, "the start " + Quoted(items[5].text) + " is not a number");
    }
    if (!ItemValue(items[6].text, bank.step)) {
        return bad(6, "the step " + Quoted(items[6].text) + " is not a number");
    }
    return {};
}

// STD and ESD records: fixed columns, ten or five points to an 80-column record. A file that
// ends inside them leaves `count` short and is no error here.
ReadStatus ReadRecords(
    LineCursor& lines, RecordType type, int wanted, PlotData& out, std::size_t& count) {
    const bool isStd = type == RecordType::Std;
    const fixedio::Format format = isStd ? fixedio::Format{}.Repeat(10, {I(2), F(6, 0)})
                                         : fixedio::Format{}.Repeat(5, {F(8, 0), F(8, 0)});
    fixedio::ListReader in(lines, format);
    for (int i = 0; i < wanted; ++i) {
        // The counter number and the esd are read for their columns and not kept: the
        // intensity is shown as written.
        std::int32_t counters = 0;
        float intensity = 0.0F;
        float esd = 0.0F;
        if (isStd) {
            in.Read(counters);
        }
        in.Read(intensity);
        if (!isStd) {
            in.Read(esd);
        }
        if (!in.IsOk()) {
            break;
        }
        RoomForPoint(static_cast<int>(count), out);
        out.pattern.yObs[count++] = intensity;
    }
    const ReadStatus& status = in.Status();
    return status.code == ReadCode::TooShort ? ReadStatus{} : status;
}

struct XyGrid {
    double start = 0.0;  // centidegrees
    double step = 0.0;
};

// FXY and FXYE lines: each point with its angle. The raw plot has one grid, so the angles
// must lie on the grid from the first in the mean step, within 0.1 % of a step plus half a
// unit of their last written decimal. `lineOffset` turns a line of `lines` into one of the file.
ReadStatus ReadXyLines(LineCursor& lines,
                       int lineOffset,
                       const Bank& bank,
                       int wanted,
                       PlotData& out,
                       std::size_t& count,
                       XyGrid& grid,
                       ReportLines& report) {
    std::vector<std::string_view> items;
    std::vector<double> angles;
    std::vector<double> halfUnits;
    std::vector<int> lineNos;
    std::string_view line;
    while (static_cast<int>(count) < wanted && lines.Next(line)) {
        SplitItems(line, items);
        if (items.empty()) {
            continue;
        }
        const int lineNo = lineOffset + lines.LineNo();
        double angle = 0.0;
        double intensity = 0.0;
        if (items.size() < 2 || !ItemValue(items[0], angle) || !ItemValue(items[1], intensity)) {
            return ReadFailure(ReadCode::BadField, lineNo,
                               "a data line needs x (centidegrees) and intensity");
        }
        double esd = 0.0;
        if (bank.type == RecordType::Fxye && items.size() >= 3 && !ItemValue(items[2], esd)) {
            return ReadFailure(ReadCode::BadField, lineNo, "the esd is no number");
        }
        angles.push_back(angle);
        halfUnits.push_back(HalfLastDecimal(items[0]));
        lineNos.push_back(lineNo);
        RoomForPoint(static_cast<int>(count), out);
        out.pattern.yObs[count++] = static_cast<float>(std::clamp(intensity, -3.0e38, 3.0e38));
    }
    if (count == 0) {
        return {};
    }
    grid.start = angles.front();
    grid.step =
        count == 1 ? bank.step : (angles.back() - grid.start) / static_cast<double>(count - 1);
    if (!GridIsUsable(grid.start / 100.0, grid.step / 100.0, static_cast<int>(count - 1))) {
        return ReadFailure(ReadCode::BadField, lineNos.back(), "the angles do not rise");
    }
    for (std::size_t i = 1; i < count; ++i) {
        const double offGrid =
            std::abs(angles[i] - (grid.start + static_cast<double>(i) * grid.step));
        if (offGrid > 0.001 * grid.step + halfUnits[i]) {
            report.push_back(" Uneven 2-theta steps: point " + std::to_string(i + 1) + " (line " +
                             std::to_string(lineNos[i]) + ") lies off the mean step");
            return ReadFailure(ReadCode::BadField, lineNos[i], "uneven 2-theta steps");
        }
    }
    return {};
}

// " Bank 1 is shown; the file also holds banks 2, 3"
std::string OtherBanksReportLine(std::string_view shown,
                                 const std::vector<std::string_view>& others) {
    std::string text = " Bank " + std::string(shown.substr(0, kQuotedLength)) +
                       " is shown; the file also holds bank" + (others.size() > 1 ? "s " : " ");
    for (std::size_t i = 0; i < others.size() && i < kBanksNamed; ++i) {
        text += (i == 0 ? "" : ", ") + std::string(others[i].substr(0, kQuotedLength));
    }
    if (others.size() > kBanksNamed) {
        text += " and " + std::to_string(others.size() - kBanksNamed) + " more";
    }
    return text;
}

// The first BANK line up to line kLastBankLineLooked of the file.
bool FirstBankLine(std::string_view image, std::string_view& bankLine) {
    std::string_view body;
    if (!AfterTitle(image, body)) {
        return false;
    }
    LineCursor lines(body);
    std::string_view line;
    while (lines.LineNo() + 1 < kLastBankLineLooked && lines.Next(line)) {
        if (IsBankLine(line)) {
            bankLine = line;
            return true;
        }
    }
    return false;
}

}  // namespace

bool HasGsasBankLine(std::string_view image) {
    std::string_view line;
    return FirstBankLine(image, line);
}

bool RecogniseGsasRawFile(std::string_view image) {
    std::string_view line;
    Bank bank;
    return FirstBankLine(image, line) && ReadBankLine(line, 0, bank).IsOk();
}

ReadStatus ReadGsasRawFile(const InputFile& file, PlotData& out, ReportLines& report) {
    if (file.image.empty()) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    std::string_view body;
    if (!AfterTitle(file.image, body)) {
        return ReadFailure(ReadCode::NotRecognised, 1, "the file has no BANK line after its title");
    }
    // Lines of `body` are lines of the file after the title.
    constexpr int kTitleLines = 1;
    LineCursor lines(body);
    std::string_view line;
    bool hasBankLine = false;
    while (!hasBankLine && lines.Next(line)) {
        hasBankLine = IsBankLine(line);
        if (!hasBankLine && SaysTimeOfFlight(line)) {
            return ReadFailure(ReadCode::BadField, kTitleLines + lines.LineNo(),
                               std::string(kTimeOfFlight));
        }
    }
    if (!hasBankLine) {
        return ReadFailure(ReadCode::NotRecognised, 0,
                           "the file has no BANK line after its title (line 1)");
    }
    // Every bank of the file: its line, where its data begin, its number as written.
    struct BankPlace {
        std::string_view line;
        int lineNo = 0;
        std::size_t lineStart = 0;
        std::size_t dataStart = 0;
        std::string_view number;
    };
    std::vector<BankPlace> places;
    std::vector<std::string_view> items;
    for (std::size_t at = 0;;) {
        SplitItems(line, items);
        places.push_back({line, kTitleLines + lines.LineNo(), at, lines.Offset(),
                          items.size() > 1 ? items[1] : "?"});
        bool found = false;
        for (at = lines.Offset(); !found && lines.Next(line); at = found ? at : lines.Offset()) {
            found = IsBankLine(line);
        }
        if (!found) {
            break;
        }
    }
    // The bank asked for by its number (--bank), else the first.
    std::size_t chosen = 0;
    if (file.settings.bankNo > 0) {
        const std::string wanted = std::to_string(file.settings.bankNo);
        chosen = places.size();
        for (std::size_t i = 0; i < places.size() && chosen == places.size(); ++i) {
            chosen = places[i].number == wanted ? i : chosen;
        }
        if (chosen == places.size()) {
            std::string held;
            for (std::size_t i = 0; i < places.size() && i < kBanksNamed; ++i) {
                held += (i == 0 ? "" : ", ") + std::string(places[i].number.substr(0, kQuotedLength));
            }
            return ReadFailure(ReadCode::BadField, 0,
                               "the file has no bank " + wanted + " (it holds bank" +
                                   (places.size() > 1 ? "s " : " ") + held + ")");
        }
    }
    const int bankLineNo = places[chosen].lineNo;
    Bank bank;
    if (ReadStatus status = ReadBankLine(places[chosen].line, bankLineNo, bank); !status.IsOk()) {
        return status;
    }
    // The bank's data end where the next bank begins.
    const std::size_t dataStart = places[chosen].dataStart;
    const std::size_t dataEnd =
        chosen + 1 < places.size() ? places[chosen + 1].lineStart : body.size();
    std::vector<std::string_view> otherBanks;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i != chosen) {
            otherBanks.push_back(places[i].number);
        }
    }
    LineCursor data(body.substr(dataStart, dataEnd - dataStart));

    const int wanted = std::min<int>(bank.pointCount, std::max(file.settings.maxPoints, 1));
    std::size_t count = 0;
    XyGrid grid{bank.start, bank.step};
    ReadStatus status;
    if (bank.type == RecordType::Std || bank.type == RecordType::Esd) {
        if (!GridIsUsable(grid.start / 100.0, grid.step / 100.0, wanted - 1)) {
            return ReadFailure(ReadCode::BadField, bankLineNo,
                               "start and step (centidegrees) give no rising 2-theta grid");
        }
        status = ReadRecords(data, bank.type, wanted, out, count);
        if (status.line > 0) {
            status.line += bankLineNo;
        }
    } else {
        status = ReadXyLines(data, bankLineNo, bank, wanted, out, count, grid, report);
    }
    if (!status.IsOk()) {
        return status;
    }
    const std::string bankName = std::string(bank.number.substr(0, kQuotedLength));
    if (count == 0) {
        return ReadFailure(ReadCode::TooShort, bankLineNo + 1,
                           "bank " + bankName + " holds no data");
    }
    if (static_cast<int>(count) < wanted) {
        // A bank cut short is shown as far as it goes rather than padded with old counts.
        report.push_back(" Warning: bank " + bankName + " ends after " + std::to_string(count) +
                         " of " + std::to_string(bank.pointCount) + " points");
    } else if (bank.pointCount > wanted) {
        out.pointsInFile = bank.pointCount;
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
    }
    const auto start = static_cast<float>(grid.start / 100.0);
    const auto step = static_cast<float>(grid.step / 100.0);
    SetRawPattern(start, step, start + static_cast<float>(count - 1) * step, count, out);
    if (!otherBanks.empty()) {
        report.push_back(OtherBanksReportLine(bank.number, otherBanks));
    }
    return {};
}

}  // namespace viewer
