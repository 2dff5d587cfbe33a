// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/cif_syntax.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include <gemmi/cif.hpp>

namespace viewer {

namespace {

int Clamped(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, 1000000000));
}

// Moves gemmi's blocks into the plain records; false when a tag has no value, which gemmi's
// grammar lets through (the next line starts with another tag).
bool TakeBlocks(gemmi::cif::Document& doc, std::vector<CifBlock>& blocks, CifSyntaxError& error) {
    blocks.clear();
    blocks.reserve(doc.blocks.size());
    for (gemmi::cif::Block& block : doc.blocks) {
        CifBlock& out = blocks.emplace_back();
        out.name = std::move(block.name);
        for (gemmi::cif::Item& item : block.items) {
            if (item.type == gemmi::cif::ItemType::Pair) {
                if (item.pair[1].empty()) {
                    error.line = std::max(item.line_number, 0);
                    error.message = item.pair[0].substr(0, 60) + " has no value";
                    return false;
                }
                CifItem& pair = out.items.emplace_back();
                pair.line = std::max(item.line_number, 0);
                pair.tags.push_back(std::move(item.pair[0]));
                pair.values.push_back(std::move(item.pair[1]));
            } else if (item.type == gemmi::cif::ItemType::Loop) {
                CifItem& loop = out.items.emplace_back();
                loop.isLoop = true;
                loop.line = std::max(item.line_number, 0);
                loop.tags = std::move(item.loop.tags);
                loop.values = std::move(item.loop.values);
            }
        }
    }
    return true;
}

}  // namespace

// gemmi reports a fault by throwing; this is the one place that catches (a failed allocation
// for a huge file too), so that the readers get a status like every other.
bool ParseCifSyntax(std::string_view text, std::vector<CifBlock>& blocks, CifSyntaxError& error) {
    error = {};
    try {
        gemmi::cif::Document doc;
        tao::pegtl::memory_input<> in(text.data(), text.size(), "cif");
        gemmi::cif::parse_input(doc, in);
        return TakeBlocks(doc, blocks, error);
    } catch (const tao::pegtl::parse_error& e) {
        error.message = std::string(e.message());
        if (!e.positions().empty()) {
            const tao::pegtl::position& at = e.positions().front();
            error.line = Clamped(at.line);
            error.column = Clamped(at.column);
            // A text field or a loop that runs to the end of the text was cut short.
            const std::size_t rest =
                at.byte < text.size() ? text.find_first_not_of(" \t\r\n", at.byte) : text.npos;
            error.isCut = rest == std::string_view::npos ||
                          error.message.find("text field") != std::string::npos;
        }
    } catch (const std::exception& e) {
        error.message = e.what();
    }
    blocks.clear();
    return false;
}

}  // namespace viewer
