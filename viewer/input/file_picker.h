#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen directory browser of "reaD": subdirectories and the files of a list of
// specifications, six names to a row and 137 to a page, with sorting, paging, speed search, a
// change of folder, drive and specification, and a slot for a typed name.

#include <string>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/core/key_codes.h"

namespace platform {
class Pc;
}

namespace viewer {

struct InputDevices;

// Names one listing holds; the slot for a typed name comes after them (512 entries in all).
constexpr int kPickerNames = 511;
constexpr int kPickerPageNames = 137;  // names on one page; cell 137 is "more..."
// Cursor values beside the names of a page.
constexpr int kPickerPrevious = -6;
constexpr int kPickerMore = 137;
constexpr int kPickerDrive = 138;
constexpr int kPickerSort = 139;
constexpr int kPickerSpec = 140;
constexpr int kPickerCellWidth = 12;

// Subdirectories first (with ".." unless in the root), then the files of every specification,
// each with its whole host name; `typed` is the slot after the last name.
struct PickerList {
    fixedio::FixedList<std::string, kPickerNames> names;
    int dirCount = 0;
    bool isCut = false;  // the folder held more names than the list: the first ones are kept
    std::string typed;

    int Total() const { return static_cast<int>(names.Size()); }
    // 0..Total(); Total() is the typed-name slot.
    const std::string& Name(int index) const;
};

// Lists the current directory: its subdirectories, then the files matching each item of
// `specification` (items separated by "," or ended by a blank; hidden files are left out).
// With `sorted` 1 both groups are sorted by name.
void ListDirectory(platform::Pc& pc, std::string_view specification, int sorted, PickerList& list);

// Sorts the names first..last (0-based, inclusive) in ascending order of their character codes.
void SortNames(PickerList& list, int first, int last);

// The speed search after key `code` (a character above blank, Tab or Backspace) from the
// cursor's `index`: `text` (at most 12 characters) grows by the character, or loses its last
// one on Backspace. A name that starts with the text, without regard to case, is looked for
// among the directories first and then among the files; on a match `index` becomes its
// index. A character that starts no name is taken off again. Returns true on a match.
bool SpeedSearch(const PickerList& list, int& index, std::string& text, KeyCode code);

// What one page shows: the first index `first` of the page, the directory text and the
// specification, whether the names are sorted, and the speed-search text.
struct PickerPage {
    int first = 0;
    std::string directory;
    std::string specification;
    int sorted = 0;
    std::string searchText;
};

// The cell index of the last cursor position on the page (`n`): up to 136 names, 137 when more
// names follow so that the cursor can reach "more...".
int LastCell(const PickerList& list, int first);

// Draws the whole picker screen of one page.
void DrawPickerPage(platform::Pc& pc, const PickerList& list, const PickerPage& page);

// Lets the user choose a file in the current directory or one reached from it; returns the
// chosen name as listed (relative to the current directory, which stays where the user went),
// or "" after Esc or the right button. `specification` may be changed by the user (Alt+F);
// `sorted` (0 or 1) and `driveChoice` are kept by the caller between calls.
std::string FilePicker(platform::Pc& pc,
                       InputDevices& devices,
                       std::string& specification,
                       int& sorted,
                       int& driveChoice);

// The drive survey of this host: one drive, its root "/". Shows the list on row 24 and lets
// the user confirm it with Enter or the left button; returns the drive's root.
std::string ChooseDrive(platform::Pc& pc, InputDevices& devices, int& driveChoice);

}  // namespace viewer
