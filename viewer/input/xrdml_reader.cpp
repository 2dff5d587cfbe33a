// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/xrdml_reader.h"

// What is read of an XRDML file (other elements and the other axes' positions are passed by):
//
// <xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.5" ...>
//   <xrdMeasurement measurementType="Scan" ...>
//     <usedWavelength intended="K-Alpha 1">
//       <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>        also kAlpha2, kBeta,
//       <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>   the K-alpha2 : K-alpha1 intensity
//     <scan appendNumber="0" mode="Continuous" scanAxis="2Theta" ...>
//       <dataPoints>
//         <positions axis="2Theta" unit="deg">
//           <startPosition>30.0500</startPosition>           or <listPositions>30.05 30.11 ...
//           <endPosition>41.7500</endPosition>
//         <commonCountingTime unit="seconds">0.440</commonCountingTime>   or <countingTimes>
//         <intensities unit="counts">8 11 6 10 ...</intensities>         or <counts>
//
// Expat reads the XML; the handlers below keep only those elements' numbers, streamed into
// lists of bounded size, so neither a huge file nor a long text can make them grow without end.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>

#include "fixedio/writing.h"
#include "viewer/core/state.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"

namespace viewer {

namespace {

using fixedio::ReadCode;
using fixedio::ReadStatus;

// How far into a file the recogniser looks for the root element: the declaration, comments and
// a byte-order mark come before it.
constexpr std::size_t kRecogniseBytes = 4096;
// Expat keeps a frame per open element on the heap; XRDML nests about eight deep.
constexpr int kMaxDepth = 200;
// The longest number item taken; longer text inside a read element is no number anyway.
constexpr std::size_t kMaxItemChars = 64;
// Expat takes its input in int-sized pieces.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

using ParserPtr = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;

ParserPtr NewParser() {
    return {XML_ParserCreate(nullptr), &XML_ParserFree};
}

// Element names without a namespace prefix: some writers qualify them ("x:scan").
std::string_view LocalName(const XML_Char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

int LineOf(XML_Parser parser) {
    return static_cast<int>(std::min<XML_Size>(XML_GetCurrentLineNumber(parser), 1000000000));
}

// The numbers of one element as they stream in: the first Parse::keep kept, all counted.
struct NumberList {
    std::vector<double> values;
    std::size_t count = 0;
    double first = 0.0;
    double last = 0.0;
    double halfDecimal = 0.0;  // the largest of the items: how far a written value may lie off
    bool seen = false;
};

struct Parse {
    XML_Parser parser = nullptr;
    ReadStatus failure;
    bool isStopped = false;
    int depth = 0;
    bool rootSeen = false;
    int scanCount = 0;
    int wantedScan = 1;              // the scan read (--scan), from 1
    std::string scanName = "scan 1";  // as messages name it
    int scanDepth = 0;  // depths of the open elements being read; 0 when closed
    int dataPointsDepth = 0;
    int twoThetaDepth = 0;
    int wavelengthDepth = 0;
    bool wavelengthsRead = false;
    bool dataPointsRead = false;
    bool twoThetaRead = false;
    // The element whose text is being read, and the item collected so far.
    NumberList* target = nullptr;
    std::string_view targetName;
    int targetDepth = 0;
    std::string item;
    bool itemTooLong = false;
    std::size_t keep = kMaxPatternPoints;  // values kept of each list

    NumberList start, end, positions;  // 2-theta
    NumberList commonTime, times, values;
    std::string_view valuesName;
    NumberList alpha1, alpha2, beta, ratio;
};

void Stop(Parse& p, ReadCode code, std::string detail) {
    if (p.isStopped) {
        return;
    }
    p.failure = ReadFailure(code, LineOf(p.parser), std::move(detail));
    p.isStopped = true;
    XML_StopParser(p.parser, XML_FALSE);
}

void FlushItem(Parse& p) {
    if (p.item.empty() && !p.itemTooLong) {
        return;
    }
    NumberList& list = *p.target;
    double value = 0.0;
    if (p.itemTooLong || !ItemValue(p.item, value)) {
        Stop(p, ReadCode::BadField,
             "\"" + p.item.substr(0, 20) + (p.itemTooLong ? "..." : "") + "\" in <" +
                 std::string(p.targetName) + "> is no number");
        return;
    }
    if (list.count == 0) {
        list.first = value;
    }
    list.last = value;
    list.halfDecimal = std::max(list.halfDecimal, HalfLastDecimal(p.item));
    if (list.values.size() < p.keep) {
        list.values.push_back(value);
    }
    ++list.count;
    p.item.clear();
}

// Reads the text of the element just opened into `list`; an element met again is passed by.
void Collect(Parse& p, NumberList& list, std::string_view name) {
    if (list.seen) {
        return;
    }
    list.seen = true;
    p.target = &list;
    p.targetName = name;
    p.targetDepth = p.depth;
    p.item.clear();
    p.itemTooLong = false;
}

bool Is2ThetaAxis(const XML_Char** attributes) {
    for (std::size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        if (LocalName(attributes[i]) == "axis") {
            return std::string_view(attributes[i + 1]) == "2Theta";
        }
    }
    return false;
}

void XMLCALL StartElement(void* data, const XML_Char* rawName, const XML_Char** attributes) {
    Parse& p = *static_cast<Parse*>(data);
    if (p.isStopped) {
        return;
    }
    if (p.target != nullptr && p.depth == p.targetDepth) {
        FlushItem(p);  // an element inside a list ends the item before it
    }
    ++p.depth;
    if (p.depth > kMaxDepth) {
        Stop(p, ReadCode::BadField, "elements nested deeper than " + std::to_string(kMaxDepth));
        return;
    }
    const std::string_view name = LocalName(rawName);
    if (!p.rootSeen) {
        p.rootSeen = true;
        if (name != "xrdMeasurements") {
            Stop(p, ReadCode::NotRecognised,
                 "the root element is <" + std::string(name.substr(0, 40)) +
                     ">, not <xrdMeasurements>");
        }
        return;
    }
    if (name == "scan") {
        ++p.scanCount;
        if (p.scanCount == p.wantedScan) {
            p.scanDepth = p.depth;
        }
        return;
    }
    if (name == "usedWavelength" && !p.wavelengthsRead && p.wavelengthDepth == 0) {
        p.wavelengthDepth = p.depth;
        return;
    }
    if (p.wavelengthDepth != 0 && p.depth == p.wavelengthDepth + 1) {
        // clang-format off
        const struct { std::string_view name; NumberList Parse::*list; } kLines[] = {
            {"kAlpha1",             &Parse::alpha1},
            {"kAlpha2",             &Parse::alpha2},
            {"kBeta",               &Parse::beta},
            {"ratioKAlpha2KAlpha1", &Parse::ratio},
        };
        // clang-format on
        for (const auto& line : kLines) {
            if (line.name == name) {
                Collect(p, p.*line.list, line.name);
            }
        }
        return;
    }
    if (p.scanDepth == 0) {
        return;
    }
    if (name == "dataPoints" && !p.dataPointsRead && p.dataPointsDepth == 0) {
        p.dataPointsDepth = p.depth;
        return;
    }
    if (p.dataPointsDepth != 0 && p.depth == p.dataPointsDepth + 1) {
        if (name == "positions" && !p.twoThetaRead && Is2ThetaAxis(attributes)) {
            p.twoThetaDepth = p.depth;
        } else if (name == "commonCountingTime") {
            Collect(p, p.commonTime, "commonCountingTime");
        } else if (name == "countingTimes") {
            Collect(p, p.times, "countingTimes");
        } else if ((name == "intensities" || name == "counts") && !p.values.seen) {
            p.valuesName = name == "counts" ? "counts" : "intensities";
            Collect(p, p.values, p.valuesName);
        }
        return;
    }
    if (p.twoThetaDepth != 0 && p.depth == p.twoThetaDepth + 1) {
        if (name == "startPosition") {
            Collect(p, p.start, "startPosition");
        } else if (name == "endPosition") {
            Collect(p, p.end, "endPosition");
        } else if (name == "listPositions") {
            Collect(p, p.positions, "listPositions");
        }
    }
}

void XMLCALL EndElement(void* data, const XML_Char* /*name*/) {
    Parse& p = *static_cast<Parse*>(data);
    if (p.isStopped) {
        return;
    }
    if (p.target != nullptr && p.depth == p.targetDepth) {
        FlushItem(p);
        p.target = nullptr;
    }
    if (p.depth == p.twoThetaDepth) {
        p.twoThetaDepth = 0;
        p.twoThetaRead = true;
    }
    if (p.depth == p.dataPointsDepth) {
        p.dataPointsDepth = 0;
        p.dataPointsRead = true;
    }
    if (p.depth == p.scanDepth) {
        p.scanDepth = 0;
    }
    if (p.depth == p.wavelengthDepth) {
        p.wavelengthDepth = 0;
        p.wavelengthsRead = true;
    }
    --p.depth;
}

void XMLCALL Characters(void* data, const XML_Char* text, int length) {
    Parse& p = *static_cast<Parse*>(data);
    // Text of elements nested in the one read is not its own.
    if (p.isStopped || p.target == nullptr || p.depth != p.targetDepth) {
        return;
    }
    for (const char c : std::string_view(text, static_cast<std::size_t>(length))) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            FlushItem(p);
            if (p.isStopped) {
                return;
            }
        } else if (p.item.size() < kMaxItemChars) {
            p.item.push_back(c);
        } else {
            p.itemTooLong = true;
        }
    }
}

// Entities declared in a document type could expand a small file into a huge text; an XRDML
// file has none, so a declaration ends the read.
void XMLCALL StartDoctype(void* data,
                          const XML_Char* /*name*/,
                          const XML_Char* /*systemId*/,
                          const XML_Char* /*publicId*/,
                          int /*hasInternalSubset*/) {
    Parse& p = *static_cast<Parse*>(data);
    Stop(p, ReadCode::BadField, "the file declares a document type, which XRDML files do not");
}

// Runs expat over the whole image; false with p.failure set when it stops.
bool ParseImage(std::string_view image, Parse& p) {
    const ParserPtr parser = NewParser();
    if (parser == nullptr) {
        p.failure = ReadFailure(ReadCode::BadField, 0, "no memory for the XML parser");
        return false;
    }
    p.parser = parser.get();
    XML_SetUserData(p.parser, &p);
    XML_SetElementHandler(p.parser, StartElement, EndElement);
    XML_SetCharacterDataHandler(p.parser, Characters);
    XML_SetStartDoctypeDeclHandler(p.parser, StartDoctype);
    XML_SetParamEntityParsing(p.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    std::size_t done = 0;
    do {
        const std::size_t length = std::min(kChunkBytes, image.size() - done);
        const bool isFinal = done + length == image.size();
        const XML_Status status =
            XML_Parse(p.parser, image.data() + done,  // NOLINT
                      static_cast<int>(length), isFinal ? XML_TRUE : XML_FALSE);
        done += length;
        if (p.isStopped) {
            return false;
        }
        if (status != XML_STATUS_OK) {
            const XML_Error error = XML_GetErrorCode(p.parser);
            const bool isCut =
                error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN ||
                error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
            if (!p.rootSeen) {
                p.failure = ReadFailure(ReadCode::NotRecognised, LineOf(p.parser),
                                        "the file holds no <xrdMeasurements> element");
            } else {
                p.failure =
                    ReadFailure(isCut ? ReadCode::Truncated : ReadCode::BadField, LineOf(p.parser),
                                std::string("XML: ") + XML_ErrorString(error));
                p.failure.column = static_cast<int>(std::min<XML_Size>(
                                       XML_GetCurrentColumnNumber(p.parser), 100000)) +
                                   1;
            }
            return false;
        }
    } while (done < image.size());
    return true;
}

void XMLCALL RecogniseStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
    Parse& p = *static_cast<Parse*>(data);
    p.rootSeen = LocalName(name) == "xrdMeasurements";
    p.isStopped = true;
    XML_StopParser(p.parser, XML_FALSE);
}

// The one number of an element such as kAlpha1; 0 when the file has none.
double Single(const NumberList& list) {
    return list.count == 1 ? list.first : 0.0;
}

std::string Number(double value) {
    std::string text = fixedio::FormatReal(fixedio::F(14, 3), value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// X-ray tubes run from silver (0.56 A) to chromium (2.29 A).
bool IsPlausibleWavelength(double lambda) {
    return lambda > 0.2 && lambda < 3.0;
}

// The four lines of the radiation from K-alpha1, K-alpha2 and their ratio; nothing when
// K-alpha1 is missing. A missing K-alpha2 (a monochromator) is K-alpha1, a missing ratio 0.5,
// a missing K-beta K-alpha1.
void SetWavelengths(const Parse& p, PlotData& out) {
    const double alpha1 = Single(p.alpha1);
    if (!IsPlausibleWavelength(alpha1)) {
        return;
    }
    const double given2 = Single(p.alpha2);
    const double alpha2 = IsPlausibleWavelength(given2) && std::abs(given2 - alpha1) < 0.02 * alpha1
                              ? given2
                              : alpha1;
    const double givenRatio = Single(p.ratio);
    const double ratio =
        givenRatio >= 0.0 && givenRatio <= 1.0 && p.ratio.count == 1 ? givenRatio : 0.5;
    const double givenBeta = Single(p.beta);
    const double beta = IsPlausibleWavelength(givenBeta) && givenBeta < alpha1 ? givenBeta : alpha1;
    out.scan.Wavelength(1) = static_cast<float>((alpha1 + ratio * alpha2) / (1.0 + ratio));
    out.scan.Wavelength(2) = static_cast<float>(alpha1);
    out.scan.Wavelength(3) = static_cast<float>(alpha2);
    out.scan.Wavelength(4) = static_cast<float>(beta);
    out.hasWavelengths = true;
}

// The 2-theta grid of the first scan from its start and end, or from its list of positions,
// which must lie on the grid from the first to the last within what their decimals round.
ReadStatus GridOf(const Parse& p, double& start, double& step) {
    const std::size_t n = p.values.count;
    if (p.positions.seen) {
        if (p.positions.count != n) {
            return ReadFailure(ReadCode::BadField, 0,
                               p.scanName + " lists " + std::to_string(p.positions.count) +
                                   " 2Theta positions for " + std::to_string(n) + " values");
        }
        start = p.positions.first;
        step = (p.positions.last - start) / static_cast<double>(n - 1);
        const double tolerance = 2.0 * p.positions.halfDecimal + 1.0e-6 * std::abs(step);
        for (std::size_t i = 0; i < p.positions.values.size(); ++i) {
            const double onGrid = start + static_cast<double>(i) * step;
            if (!(std::abs(p.positions.values[i] - onGrid) <= tolerance)) {
                return ReadFailure(ReadCode::BadField, 0,
                                   "the 2Theta positions of scan 1 are not equally spaced (point " +
                                       std::to_string(i + 1) + " at " +
                                       Number(p.positions.values[i]) + ")");
            }
        }
    } else {
        if (p.start.count != 1 || p.end.count != 1) {
            return ReadFailure(ReadCode::BadField, 0,
                               p.scanName + " has no 2Theta startPosition and endPosition, nor "
                               "listPositions");
        }
        start = p.start.first;
        step = (p.end.first - start) / static_cast<double>(n - 1);
    }
    const int lastPoint = static_cast<int>(std::min(n, p.keep) - 1);
    const auto start32 = static_cast<float>(std::clamp(start, -1.0e30, 1.0e30));
    const auto step32 = static_cast<float>(std::clamp(step, -1.0e30, 1.0e30));
    if (!GridIsUsable(start32, step32, lastPoint) ||
        !(start32 + step32 * static_cast<float>(lastPoint) > start32)) {
        return ReadFailure(ReadCode::BadField, 0,
                           p.scanName + " has no usable rising 2-theta grid (from " + Number(start) +
                               " in steps of " + Number(step) + ")");
    }
    return {};
}

// The time each value was counted for: one for all, one per point, or none (0).
ReadStatus CountingTimesOf(const Parse& p, std::vector<double>& times) {
    times.clear();
    if (p.times.seen) {
        if (p.times.count != p.values.count) {
            return ReadFailure(ReadCode::BadField, 0,
                               p.scanName + " has " + std::to_string(p.times.count) +
                                   " countingTimes for " + std::to_string(p.values.count) +
                                   " values");
        }
        times = p.times.values;
    } else if (p.commonTime.seen) {
        if (p.commonTime.count != 1) {
            return ReadFailure(ReadCode::BadField, 0,
                               "commonCountingTime of scan 1 holds no single number");
        }
        times.assign(p.values.values.size(), p.commonTime.first);
    }
    for (const double t : times) {
        if (!(t > 0.0)) {
            return ReadFailure(ReadCode::BadField, 0,
                               p.scanName + " has a counting time of " + Number(t) + " s");
        }
    }
    return {};
}

}  // namespace

bool RecogniseXrdmlFile(std::string_view image) {
    const ParserPtr parser = NewParser();
    if (parser == nullptr) {
        return false;
    }
    Parse p;
    p.parser = parser.get();
    XML_SetUserData(p.parser, &p);
    XML_SetStartElementHandler(p.parser, RecogniseStart);
    const std::size_t length = std::min(image.size(), kRecogniseBytes);
    (void)XML_Parse(p.parser, image.data(), static_cast<int>(length),
                    length == image.size() ? XML_TRUE : XML_FALSE);
    return p.rootSeen;
}

ReadStatus ReadXrdmlFile(const InputFile& file, PlotData& out, ReportLines& report) {
    const auto p = std::make_unique<Parse>();
    p->keep = static_cast<std::size_t>(std::max(file.settings.maxPoints, 2));
    if (file.settings.scanNo > 0) {
        p->wantedScan = file.settings.scanNo;
        p->scanName = "scan " + std::to_string(p->wantedScan);
    }
    if (!ParseImage(file.image, *p)) {
        return p->failure;
    }
    if (p->scanCount == 0) {
        return ReadFailure(ReadCode::BadField, 0, "the file holds no scan");
    }
    if (p->scanCount < p->wantedScan) {
        return ReadFailure(ReadCode::BadField, 0,
                           "the file has no " + p->scanName + " (it holds " +
                               std::to_string(p->scanCount) +
                               (p->scanCount == 1 ? " scan)" : " scans)"));
    }
    if (!p->values.seen) {
        return ReadFailure(ReadCode::BadField, 0, p->scanName + " has no intensities or counts");
    }
    if (p->values.count < 2) {
        return ReadFailure(ReadCode::TooShort, 0, p->scanName + " holds fewer than two values");
    }
    double start = 0.0;
    double step = 0.0;
    if (ReadStatus status = GridOf(*p, start, step); !status.IsOk()) {
        return status;
    }
    std::vector<double> times;
    if (ReadStatus status = CountingTimesOf(*p, times); !status.IsOk()) {
        return status;
    }
    const std::vector<double>& values = p->values.values;
    out.ResizePoints(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = times.empty() ? values[i] : values[i] / times[i];
        out.pattern.yObs[i] = static_cast<float>(std::clamp(value, -3.0e38, 3.0e38));
    }
    if (p->values.count > values.size()) {
        out.pointsInFile = static_cast<long>(std::min<std::size_t>(p->values.count, 2000000000));
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
    }
    const auto start32 = static_cast<float>(start);
    const auto step32 = static_cast<float>(step);
    SetRawPattern(start32, step32, start32 + static_cast<float>(values.size() - 1) * step32,
                  values.size(), out);
    if (p->times.seen) {
        report.push_back(" Counts per second: the " + std::string(p->valuesName) +
                         " divided by each point's counting time");
    } else if (!times.empty()) {
        report.push_back(" Counts per second: the " + std::string(p->valuesName) +
                         " divided by the counting time of " + Number(times.front()) + " s");
    }
    if (p->scanCount > 1) {
        const int others = p->scanCount - 1;
        report.push_back(" Scan " + std::to_string(p->wantedScan) + " of " +
                         std::to_string(p->scanCount) + " shown; " +
                         std::to_string(others) + (others == 1 ? " other" : " others") +
                         " in the file");
    }
    SetWavelengths(*p, out);
    return {};
}

}  // namespace viewer
