// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/file_picker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/input_services.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"

namespace viewer {

namespace {

// Runs a full-screen text-mode file chooser on the virtual PC. ListDirectory reads the current
// directory once into a PickerList, with directories first and then the files that match each
// comma-separated wildcard of the specification. DrawPickerPage paints one page of cells, six to a
// row, plus a menu row. A Picker loops on input events, moving the cursor value c_ over name cells
// and the special menu values, and ApplyCursorRules keeps c_ in range before each event. The
// specification, sort flag and drive choice are held by reference, so they outlast one call of
// FilePicker. The run ends on a chosen file or typed name, or on a cancel that returns an empty
// string.
constexpr std::uint8_t kAttrNormal = 7;
constexpr std::uint8_t kAttrCursor = 112;
constexpr std::uint8_t kAttrFinal = 12;
// Six cells of 13 columns cover columns 0-77; the last cell of a row is padded by two more blanks
// to reach column 79.
constexpr int kCellStride = 13;
// The speed-search field starts at column 65 and is kSearchWidth wide, so it ends at the screen's
// last column 78 + 1.
constexpr int kSearchColumn = 65;
constexpr int kMenuRow = 24;
constexpr int kSearchWidth = 14;
// Twelve characters fit in the 14-cell search field with room to spare.
constexpr int kMaxSearchChars = 12;
constexpr int kSpecificationWidth = 48;
constexpr std::string_view kTitle = "Directory of ";

const KeyCode kAltS = key::Extended(platform::ScanCode::AltS);
const KeyCode kAltF = key::Extended(platform::ScanCode::AltF);
const KeyCode kAltD = key::Extended(platform::ScanCode::AltD);

// Only ASCII capitals change; the comparison below is thereby case-blind for plain letters only.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty text matches every name, and a name shorter than the text never matches.
bool StartsCaseBlind(std::string_view name, std::string_view text) {
    if (name.size() < text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Lower(name[i]) != Lower(text[i])) {
            return false;
        }
    }
    return true;
}

// The result is exactly `width` characters: longer text is cut, shorter text is filled with
// blanks.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Only "/" counts as the root, so no separator is added after it in the title.
bool IsRoot(std::string_view directory) {
    return directory == "/";
}

// The title line: the directory, a separator unless it is the root, and the specification. A
// directory too long for the line loses its beginning, so the specification stays in sight.
std::string TitleDirectory(std::string_view directory, std::string_view specification) {
    // At least 16 cells stay free for the specification, so that Alt+F can lengthen it.
    constexpr std::size_t kMinSpecCells = 16;
    constexpr std::size_t kMaxSpecCells = 40;
    const std::size_t specCells =
        std::clamp<std::size_t>(specification.size(), kMinSpecCells, kMaxSpecCells);
    const std::size_t room = 80 - kTitle.size() - specCells - 1;
    if (directory.size() <= room) {
        return std::string(directory);
    }
    return "..." + std::string(directory.substr(directory.size() - (room - 3)));
}

// Cell of cursor value c on the screen: names and "previous..." on rows 0..23, the menu cells
// 138..140 on row 24.
int CellColumn(int c) {
    // The double modulo keeps the column in 0..5 times the stride even for a negative c, where
    // plain % would give a negative column.
    return (((c % 6) + 6) % 6) * kCellStride;
}
// A negative c is the "previous..." cell on row 0; c 139 gives row 24 and, through CellColumn,
// column 13.
int CellRow(int c) {
    return c < 0 ? 0 : c / 6 + 1;
}

}  // namespace

// Any index from Total() on returns the typed name, so the cell after the last name shows what the
// user typed.
const std::string& PickerList::Name(int index) const {
    if (index >= Total()) {
        return typed;
    }
    return names[static_cast<std::size_t>(index)];
}

// Directories are appended first in the listing's own order, so dirCount marks where files begin.
// An item of the specification ends at a comma, or at the first blank when no comma is left. Thus
// "*.dat,*.plt" lists both patterns, but "*.dat *.plt" lists only "*.dat". Once TryAppend fails,
// isCut stops all further appending.
void ListDirectory(platform::Pc& pc, std::string_view specification, int sorted, PickerList& list) {
    list.names.Clear();
    list.dirCount = 0;
    list.isCut = false;
    list.typed.clear();
    // The directory is read once; the specifications then pick their files from that read.
    const std::vector<platform::DirEntry> entries = pc.dos.ListCurrentDirectory();
    for (const platform::DirEntry& entry : entries) {
        if ((entry.attributes & platform::kAttrDirectory) == 0) {
            continue;
        }
        if (!list.names.TryAppend(entry.name)) {
            list.isCut = true;
            break;
        }
    }
    list.dirCount = list.Total();
    std::string_view rest = specification;
    while (!list.isCut) {
        const std::size_t comma = rest.find(',');
        const std::size_t end = comma != std::string_view::npos ? comma : rest.find(' ');
        const std::string_view item = rest.substr(0, end);
        // An empty or blank item ends the whole scan, so in "*.dat,,*.plt" the third pattern is
        // never used.
        if (item.empty() || item.find_first_not_of(' ') == std::string_view::npos) {
            break;
        }
        for (const platform::DirEntry& entry : entries) {
            if ((entry.attributes & platform::kAttrDirectory) != 0 ||
                !platform::WildcardMatch(item, entry.name)) {
                continue;
            }
            if (!list.names.TryAppend(entry.name)) {
                list.isCut = true;
                break;
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
    // Directories and files are sorted separately, so directories stay in front of files after
    // sorting.
    if (sorted == 1) {
        SortNames(list, 0, list.dirCount - 1);
        SortNames(list, list.dirCount, list.Total() - 1);
    }
}

// The bounds are clamped to the list, and a range of fewer than two names returns at once. Names
// compare with std::string's byte order, so capitals sort before lower-case letters.
void SortNames(PickerList& list, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, list.Total() - 1);
    if (last - first < 1) {
        return;
    }
    // Quicksort with an explicit stack of partitions and the middle entry as pivot; the larger
    // part waits on the stack, so it never holds more than log2(511) + 1 partitions.
    std::array<std::pair<int, int>, 32> stack{};
    std::size_t top = 0;
    stack[top++] = {first, last};
    const auto at = [&list](int i) -> std::string& {
        return list.names[static_cast<std::size_t>(i)];
    };
    while (top > 0) {
        auto [lo, hi] = stack[--top];
        while (lo < hi) {
            // The pivot is copied, because the swaps below may move the string it came from. After
            // partitioning, lo..j holds names not above it and i..hi names not below it.
            const std::string pivot = at(lo + (hi - lo) / 2);
            int i = lo;
            int j = hi;
            while (i <= j) {
                while (at(i) < pivot) {
                    ++i;
                }
                while (pivot < at(j)) {
                    --j;
                }
                if (i <= j) {
                    std::swap(at(i), at(j));
                    ++i;
                    --j;
                }
            }
            if (j - lo < hi - i) {
                if (i < hi) {
                    stack[top++] = {i, hi};
                }
                hi = j;
            } else {
                if (lo < j) {
                    stack[top++] = {lo, j};
                }
                lo = i;
            }
        }
    }
}

// Backspace only shortens the text and never moves the index. Tab searches again with the same
// text from the entry after index. Printable keys 33..255 extend the text, while the space key
// (32) and other keys are ignored. The result is true only when index moved to a match.
bool SpeedSearch(const PickerList& list, int& index, std::string& text, KeyCode code) {
    int start = 0;
    bool added = false;
    if (code == key::kBackspace) {
        if (!text.empty()) {
            text.pop_back();
        }
        return false;
    }
    if (code == key::kTab) {
        start = index + 1;
    } else if (code > 32 && code <= 255) {
        const char c = static_cast<char>(static_cast<unsigned char>(code));
        // The text keeps at most 12 characters: a further one replaces the 12th.
        if (static_cast<int>(text.size()) >= kMaxSearchChars) {
            text.pop_back();
        }
        text.push_back(c);
        added = true;
    } else {
        return false;
    }
    if (text.empty()) {
        return false;
    }
    // Directories are found before files, as the upper-case directory names of DOS were.
    const int total = list.Total();
    const auto find = [&](int from, int to) {
        for (int i = std::max(from, 0); i < to; ++i) {
            if (StartsCaseBlind(list.Name(i), text)) {
                return i;
            }
        }
        return -1;
    };
    // The directory range is searched first; when start already lies among the files, that range
    // is empty and the search begins at start. The search does not wrap, so Tab past the last
    // match returns false.
    int found = find(start, list.dirCount);
    if (found < 0) {
        found = find(std::max(start, list.dirCount), total);
    }
    if (found < 0) {
        // A character that finds no match is taken back off, so the text keeps only a prefix that
        // matched.
        if (added) {
            text.pop_back();
        }
        return false;
    }
    index = found;
    return true;
}

// For 5 names left after `first`, this returns 5, which is the cell of the typed-name slot after
// the last name. When a full page or more remains, it returns kPickerMore.
int LastCell(const PickerList& list, int first) {
    const int remaining = list.Total() - first;
    return remaining > kPickerPageNames - 1 ? kPickerMore : remaining;
}

void DrawPickerPage(platform::Pc& pc, const PickerList& list, const PickerPage& page) {
    const std::string directory = TitleDirectory(page.directory, page.specification);
    std::string title = std::string(kTitle) + directory;
    if (!IsRoot(directory)) {
        title += platform::DosFiles::Separator();
    }
    title += page.specification;
    WriteCells(pc, 0, 0, Padded(title, 80), kAttrNormal);
    // On any page after the first, "previous..." overwrites the start of the title line.
    if (page.first > 0) {
        WriteCells(pc, 0, 0, "previous... ", kAttrNormal);
    }
    const int n = LastCell(list, page.first);
    const int shown = std::min(n, kPickerPageNames - 1);
    for (int cell = 0; cell < kPickerPageNames + 1; ++cell) {
        const int row = cell / 6 + 1;
        const int column = (cell % 6) * kCellStride;
        std::string text(kCellStride, ' ');
        // Cells up to `shown` get a name, and cell n is the typed slot; every other cell is
        // blanked so names of an earlier page do not linger.
        if (cell <= shown) {
            text = Padded(list.Name(page.first + cell), kPickerCellWidth) + " ";
        }
        WriteCells(pc, column, row, cell % 6 == 5 ? text + "  " : text, kAttrNormal);
    }
    if (n == kPickerMore) {
        WriteCells(pc, 65, 23, "  more...   ", kAttrNormal);
    }
    WriteCells(pc, 0, kMenuRow,
               page.sorted == 1 ? "Change_Drive    UnSort     File_spec. "
                                : "Change_Drive Sort_by_Name  File_spec. ",
               kAttrNormal);
    // The full mark tells the user that ListDirectory stopped appending, so names may be missing
    // from the list.
    WriteCells(pc, 38, kMenuRow, list.isCut ? "*list full* " : "            ", kAttrFinal);
    WriteCells(pc, 50, kMenuRow, " Speed search: ", kAttrNormal);
    WriteCells(pc, kSearchColumn, kMenuRow, Padded(page.searchText, kSearchWidth), kAttrCursor);
}

// The choice is clamped into the list and wraps around with the arrow keys. A mouse move steps one
// drive toward the side it moved to, and the first move only records the column. Enter or the left
// button is the only way out; every other key beeps.
std::string ChooseDrive(platform::Pc& pc, InputDevices& devices, int& driveChoice) {
    // The virtual PC reports one drive on this host: the root of the file tree.
    const std::array<std::string_view, 1> drives = {"/"};
    const int count = static_cast<int>(drives.size());
    WriteCells(pc, 0, kMenuRow, Padded("Choose Drive Letter:", kSearchColumn), kAttrNormal);
    for (int k = 0; k < count; ++k) {
        WriteCells(pc, 22 + 4 * k, kMenuRow, drives[static_cast<std::size_t>(k)], kAttrNormal);
    }
    driveChoice = std::clamp(driveChoice, 0, count - 1);
    int lastColumn = -1;
    for (;;) {
        RecolourCells(pc, 21 + 4 * driveChoice, kMenuRow, 3, kAttrCursor);
        const InputEvent event = PollInputAt(pc, devices, true);
        RecolourCells(pc, 21 + 4 * driveChoice, kMenuRow, 3, kAttrNormal);
        if (event.code == key::kEnter || event.code == devices.leftCode) {
            return std::string(drives[static_cast<std::size_t>(driveChoice)]);
        }
        if (event.code == key::kLeft) {
            driveChoice = (driveChoice + count - 1) % count;
        } else if (event.code == key::kRight) {
            driveChoice = (driveChoice + 1) % count;
        } else if (event.code == key::kMouseMoved) {
            if (lastColumn >= 0 && event.column > lastColumn) {
                driveChoice = std::min(driveChoice + 1, count - 1);
            } else if (lastColumn >= 0 && event.column < lastColumn) {
                driveChoice = std::max(driveChoice - 1, 0);
            }
            lastColumn = event.column;
        } else {
            Beep(pc, 3500, 6);
        }
    }
}

namespace {

// One run of the picker: the list, the page, the cursor and what the user typed.
class Picker {
public:
    Picker(platform::Pc& pc,
           InputDevices& devices,
           std::string& specification,
           int& sorted,
           int& driveChoice)
        : pc_(pc),
          devices_(devices),
          specification_(specification),
          sorted_(sorted),
          driveChoice_(driveChoice) {}

    std::string Run();

private:
    void List();
    void Draw();
    void ApplyCursorRules();
    void MoveTo(int index);
    void Enter(const std::string& name);
    bool ActOnCell(std::string& result);
    bool TypeName(KeyCode first, std::string& result);
    void EditSpecification();
    void ChangeDrive();
    void ToggleSort();

    platform::Pc& pc_;
    InputDevices& devices_;
    std::string& specification_;
    int& sorted_;
    int& driveChoice_;
    PickerList list_;
    PickerPage page_;
    // 0 and up is a cell on the current page counted from page_.first; the kPicker constants mark
    // "previous...", "more..." and the three menu cells.
    int c_ = 0;
    // The directory just left is found again in the new listing, so the cursor lands on it after
    // "..".
    std::string returnTo_;  // the directory just left, found again in the new listing
};

// The cursor is placed by the name just left, or else by replaying the search text key by key.
// That text counts only if every character was accepted again. Both are cleared afterwards; with
// no match the page returns to the first and ApplyCursorRules bounds c_.
void Picker::List() {
    page_.directory = pc_.dos.CurrentDirectory();
    page_.specification = specification_;
    page_.sorted = sorted_;
    ListDirectory(pc_, specification_, sorted_, list_);
    int found = -1;
    if (!returnTo_.empty()) {
        for (int i = 0; i < list_.Total(); ++i) {
            if (list_.Name(i) == returnTo_) {
                found = i;
                break;
            }
        }
    }
    if (found < 0 && !page_.searchText.empty()) {
        int index = 0;
        std::string text;
        for (const char ch : page_.searchText) {
            (void)SpeedSearch(list_, index, text,
                              static_cast<KeyCode>(static_cast<unsigned char>(ch)));
        }
        found = text == page_.searchText ? index : -1;
    }
    returnTo_.clear();
    page_.searchText.clear();
    if (found >= 0) {
        MoveTo(found);
    } else {
        page_.first = 0;
    }
    Draw();
}

void Picker::Draw() {
    DrawPickerPage(pc_, list_, page_);
}

// The page starts at the multiple of kPickerPageNames at or below index, and c_ is the offset
// within it.
void Picker::MoveTo(int index) {
    page_.first = index - index % kPickerPageNames;
    c_ = index % kPickerPageNames;
}

// Negative values on a later page become "previous...", while on the first page they clamp to 0.
// Menu values are capped at the last menu cell, and name cells stop at n, the typed slot or
// "more...". Key handlers may therefore move c_ freely.
void Picker::ApplyCursorRules() {
    const int n = LastCell(list_, page_.first);
    if (page_.first > 0 && c_ < 0) {
        c_ = kPickerPrevious;
    } else if (c_ >= kPickerDrive) {
        c_ = std::min(c_, kPickerSpec);
    } else {
        c_ = std::min(std::max(c_, 0), n);
    }
}

// For ".." the parent is the path up to the last separator. "/a/b" gives "/a" with returnTo_ "b",
// and "/a" gives "/". Any other name is appended to the current path, without a second separator
// at the root.
void Picker::Enter(const std::string& name) {
    const std::string here = pc_.dos.CurrentDirectory();
    std::string target;
    if (name == "..") {
        const std::size_t slash = here.find_last_of(platform::DosFiles::Separator());
        target =
            slash == 0 || slash == std::string::npos ? here.substr(0, 1) : here.substr(0, slash);
        returnTo_ = slash == std::string::npos ? std::string() : here.substr(slash + 1);
    } else {
        target = IsRoot(here) ? here + name : here + platform::DosFiles::Separator() + name;
        returnTo_.clear();
    }
    page_.searchText.clear();
    // A folder that cannot be entered leaves the listing on the folder still current.
    (void)pc_.dos.ChangeDirectory(target);
    List();
}

void Picker::EditSpecification() {
    const std::string directory = TitleDirectory(page_.directory, specification_);
    // The entry opens right where the title shows the specification. The title keeps at least 16
    // cells for it, so the directory ends by column 80 - specCells and the width is never below
    // 16.
    const int column =
        static_cast<int>(kTitle.size() + directory.size()) + (IsRoot(directory) ? 0 : 1);
    std::array<char, kSpecificationWidth> text{};
    text.fill(' ');
    std::copy_n(specification_.begin(), std::min(specification_.size(), text.size()), text.begin());
    int width = std::min(kSpecificationWidth, 80 - column);
    if (width > 0) {
        (void)TextEntry(pc_, devices_, column, 0, text, width, 1, kAttrCursor, kAttrFinal);
        std::string edited(text.data(), text.size());
        // An all-blank entry has no last non-blank, so npos + 1 is 0 and the whole text is erased:
        // the specification becomes empty.
        edited.erase(edited.find_last_not_of(' ') + 1);
        specification_ = edited;
    }
    List();
}

// Sorting sorts the list in memory; unsorting lists the folder again in its own order.
void Picker::ToggleSort() {
    // sorted_ flips between 0 and 1, and the new value is written through to the caller.
    sorted_ = 1 - sorted_;
    page_.sorted = sorted_;
    if (sorted_ == 1) {
        SortNames(list_, 0, list_.dirCount - 1);
        SortNames(list_, list_.dirCount, list_.Total() - 1);
        Draw();
    } else {
        List();
    }
}

void Picker::ChangeDrive() {
    const std::string root = ChooseDrive(pc_, devices_, driveChoice_);
    // Choosing the drive opens its root; when it cannot be entered nothing changes.
    if (pc_.dos.ChangeDirectory(root)) {
        List();
    } else {
        Draw();
    }
}

// Enter (or the left button) on the cursor's cell; true when the picker ends with `result`.
bool Picker::ActOnCell(std::string& result) {
    // The checks run in this order, so "previous..." and "more..." act only when another page
    // exists that way. The menu cells come next, then names: a directory is entered, and a file or
    // the typed slot returns its name.
    if (c_ == kPickerPrevious && page_.first > 0) {
        page_.first = std::max(0, page_.first - kPickerPageNames);
        Draw();
        return false;
    }
    if (c_ == kPickerMore && LastCell(list_, page_.first) == kPickerMore) {
        page_.first += kPickerPageNames;
        Draw();
        return false;
    }
    if (c_ == kPickerDrive) {
        ChangeDrive();
        return false;
    }
    if (c_ == kPickerSort) {
        ToggleSort();
        return false;
    }
    if (c_ == kPickerSpec) {
        EditSpecification();
        return false;
    }
    const int index = page_.first + std::max(c_, 0);
    if (index < list_.dirCount) {
        Enter(list_.Name(index));
        return false;
    }
    // The slot for a typed name returns what it holds: a blank name, when nothing was typed,
    // is a cancel.
    result = list_.Name(index);
    return true;
}

// A character typed on the slot for a typed name starts an entry in that cell, which may run
// on over the row for a long name; Enter accepts the name.
bool Picker::TypeName(KeyCode first, std::string& result) {
    const int column = CellColumn(c_);
    const int row = CellRow(c_);
    std::array<char, 80> text{};
    text.fill(' ');
    // The entry starts holding the first key, so the character that opened it is not lost. Its
    // width runs from the cell to the end of the line.
    text[0] = static_cast<char>(static_cast<unsigned char>(first));
    int width = 80 - column;
    const bool accepted = TextEntry(pc_, devices_, column, row,
                                    std::span<char>(text).first(static_cast<std::size_t>(width)),
                                    width, 2, kAttrCursor, kAttrFinal);
    std::string name(text.data(), static_cast<std::size_t>(width));
    name.erase(name.find_last_not_of(' ') + 1);
    // For an all-blank name find_first_not_of gives npos; min keeps the erase within the string,
    // so the name becomes empty.
    name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
    // A rejected entry clears the typed slot, so the cell shows blank again.
    list_.typed = accepted ? name : std::string();
    Draw();
    if (accepted && !name.empty()) {
        result = name;
        return true;
    }
    return false;
}

std::string Picker::Run() {
    HideTextCursor(pc_);
    ClearTextScreen(pc_);
    List();
    std::string result;
    for (;;) {
        ApplyCursorRules();
        const int column = CellColumn(c_);
        const int row = CellRow(c_);
        // The cursor is on the typed slot when its cell is exactly one past the last name; only
        // there is the text cursor shown.
        const bool onTypedSlot = c_ >= 0 && c_ < kPickerMore && page_.first + c_ == list_.Total();
        RecolourCells(pc_, column, row, kPickerCellWidth, kAttrCursor);
        if (onTypedSlot) {
            SetCursorShape(pc_, 6, 7);
            SetTextCursor(pc_, column, row);
        } else {
            HideTextCursor(pc_);
        }
        const InputEvent event = PollInputAt(pc_, devices_, true);
        RecolourCells(pc_, column, row, kPickerCellWidth, kAttrNormal);
        const KeyCode code = event.code;
        const int n = LastCell(list_, page_.first);
        if (code == key::kMouseMoved) {
            // The column is capped at 77 so that columns 78-79 stay in cell 5. Row 2, column 40
            // gives cell 9, and row 24, column 13 gives cell 139, the middle menu cell.
            const int cell = 6 * (event.row - 1) + std::min(event.column, 77) / kCellStride;
            if (cell == kPickerPrevious || (cell >= 0 && cell <= n) ||
                (cell >= kPickerDrive && cell <= kPickerSpec)) {
                c_ = cell;
            }
        } else if (code == key::kUp) {
            c_ -= 6;
        } else if (code == key::kDown) {
            // From the last row of names, Down jumps to the menu cell below the same column;
            // columns 2-5 all land on the last menu cell.
            if (c_ < kPickerDrive && c_ + 6 > n) {
                c_ = std::min(kPickerDrive + ((c_ % 6) + 6) % 6, kPickerSpec);
            } else {
                c_ += 6;
            }
        } else if (code == key::kLeft) {
            --c_;
        } else if (code == key::kRight) {
            ++c_;
        } else if (code == key::kHome) {
            c_ = kPickerPrevious;
        } else if (code == key::kEnd) {
            c_ = n;
        } else if (code == key::kPgUp) {
            if (list_.Total() - page_.first > kPickerPageNames) {
                page_.first += kPickerPageNames;
                Draw();
            }
        } else if (code == key::kPgDn) {
            if (page_.first > 0) {
                page_.first = std::max(0, page_.first - kPickerPageNames);
                Draw();
            }
        } else if (code == key::kEsc || code == devices_.rightCode) {
            HideTextCursor(pc_);
            return {};
        } else if (code == devices_.leftCode) {
            // A click acts only on the cell the cursor is already on; mouse moves place the cursor
            // there first.
            const int cell = 6 * (event.row - 1) + std::min(event.column, 77) / kCellStride;
            if (cell == c_ && ActOnCell(result)) {
                break;
            }
        } else if (code == key::kEnter) {
            if (ActOnCell(result)) {
                break;
            }
        } else if (code > 32 && code <= 255 && onTypedSlot) {
            if (TypeName(code, result)) {
                break;
            }
        } else if ((code > 32 && code <= 255) || code == key::kTab || code == key::kBackspace) {
            int index = page_.first + std::max(c_, 0);
            if (SpeedSearch(list_, index, page_.searchText, code)) {
                const int previousFirst = page_.first;
                MoveTo(index);
                // The names are repainted only when the match lies on another page. The search
                // field below is always rewritten, because Backspace or a refused key may change
                // it without moving.
                if (page_.first != previousFirst) {
                    Draw();
                }
            }
            WriteCells(pc_, kSearchColumn, kMenuRow, Padded(page_.searchText, kSearchWidth),
                       kAttrCursor);
        } else if (code == kAltS) {
            ToggleSort();
        } else if (code == kAltF) {
            EditSpecification();
        } else if (code == kAltD || code == key::kAltC) {
            ChangeDrive();
        } else {
            Beep(pc_, 3000, 8);
        }
    }
    HideTextCursor(pc_);
    return result;
}

}  // namespace

std::string FilePicker(platform::Pc& pc,
                       InputDevices& devices,
                       std::string& specification,
                       int& sorted,
                       int& driveChoice) {
    // Each call builds a fresh Picker, so the list and cursor start anew while the three
    // referenced settings carry over.
    Picker picker(pc, devices, specification, sorted, driveChoice);
    return picker.Run();
}

}  // namespace viewer
