#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of powder CIF files (pdCIF): the Rietveld result that refinement programs export and
// journals and databases archive, with its observed, calculated and background curves, the
// reflections of its phases and the wavelengths, shown as a refinement plot.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the text has a data block heading ("data_" at the start of a line or after
// blanks) and a powder tag ("_pd_..." at the start of a word).
bool RecognisePdCifFile(std::string_view image);

// Reads a powder CIF file (file.image), parsed by gemmi's CIF parser. The pattern is that of
// the first data block with observed intensities: _pd_proc_intensity_total (else
// _pd_meas_intensity_total, else _pd_meas_counts_total; the net intensities with
// _pd_calc_intensity_net when no total is given), _pd_calc_intensity_total,
// _pd_proc_intensity_bkg_calc and _pd_proc_ls_weight, all in one loop, standard uncertainties
// "(12)" set aside. Its 2-theta are, in this order, the loop's _pd_proc_2theta_corrected, the
// _pd_proc_2theta_range_min/inc/max grid, the loop's _pd_meas_2theta_scan or the
// _pd_meas_2theta_range_min/inc/max grid: the corrected angles come first, since the
// calculated pattern and the reflection positions belong to them. Listed angles that are even
// within their written decimals are that grid; uneven ones are interpolated onto the grid of
// their finest step, which a report line says.
//
// The difference is observed - calculated, and 0 where the point was not refined (weight 0 or
// no calculated value). A missing value ("." or "?") of one curve takes the other's at that
// point (observed and calculated), or the nearest given one (background). A file with no
// calculated values is a measured data set (DataKind::MeasuredSet) of the observed pattern.
//
// The reflections come from the _refln_index_h/k/l loop of the pattern's block (or, when it has
// none, of each phase's block), their phase from _pd_refln_phase_id in the order of the
// block's _pd_phase_id list; their 2-theta from _refln_d_spacing (or _refln_sint/lambda) and
// the wavelength, _diffrn_radiation_wavelength (a list with _wavelength_id and _wavelength_wt
// gives K-alpha1 and K-alpha2: each reflection then gets a K-alpha2 marker as well, unless
// _pd_refln_wavelength_id says which line it is). Intensities are _gsas_i100_meas when given,
// else F squared (_refln_F_squared_meas, or _calc) times the Lorentz-polarisation factor.
// Reflections outside the pattern are not kept. The title names the phases (chemical name, or
// formula, and space group).
//
// - Ok: the refinement plot (or measured set); points past file.settings.maxPoints and
//   reflections past file.settings.maxReflections are cut with the warning line and
//   pointsInFile / reflectionsInFile set.
// - NotRecognised: no data block heading or no powder tag.
// - Truncated: the CIF syntax ends inside a text field, a quoted string or a loop.
// - BadField: CIF syntax errors (line and column), a tag without a value, no pattern, no
//   2-theta or a time-of-flight axis, a value that is no number, a range that does not match
//   the count of points, angles that do not rise, or a grid the plot cannot map.
// - TooShort: a pattern of fewer than two points.
// `out` holds nothing usable after a failure.
fixedio::ReadStatus ReadPdCifFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
