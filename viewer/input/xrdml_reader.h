#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of XRDML files, the XML measurement files of a laboratory diffractometer family
// (schema versions 1.0 to 2.x): the first scan's 2-theta pattern as a raw-data plot.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the first element of the file, within its first kilobytes, is xrdMeasurements.
bool RecogniseXrdmlFile(std::string_view image);

// Reads an XRDML file (file.image) as a raw pattern: the first scan's dataPoints on the 2-theta
// grid of its startPosition and endPosition, or of its listPositions when they are equally
// spaced within their written decimals. The values are those of intensities (or counts),
// divided by the counting time (commonCountingTime, or countingTimes per point) when the file
// gives one, which a report line says. The first usedWavelength sets out.scan's wavelengths
// with hasWavelengths; further scans are counted in a report line.
//
// - Ok: the raw pattern (see SetRawPattern); more than 9600 points: the first 9600 and the
//   warning line.
// - NotRecognised: the root element is not xrdMeasurements.
// - Truncated: the XML ends before its root element is closed.
// - BadField: XML that is not well formed, a document type declaration, no scan or no 2-theta
//   positions, fewer than two values, a value or counting time that is no number (or a time
//   that is not positive), listPositions that are not equally spaced, counts of positions,
//   values or counting times that differ, or a grid the plot cannot map.
// `out` holds nothing usable after a failure.
fixedio::ReadStatus ReadXrdmlFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
