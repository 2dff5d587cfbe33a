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

// gemmi's grammar parses; these actions keep what it finds as views into the text, where
// gemmi's own document would copy every value into a string of its own (the most of the time
// of reading a long pattern). They follow gemmi's actions one for one.
struct Building {
    std::vector<CifBlock>& blocks;
    std::vector<CifItem>* items = nullptr;  // of the block, or of the save frame, being parsed
    std::vector<CifItem> frame;             // save frames are parsed and passed by
};

template <typename Input>
std::string_view ViewOf(const Input& in) {
    return {in.begin(), in.size()};
}

namespace rules = gemmi::cif::rules;

template <typename Rule>
struct Store : tao::pegtl::nothing<Rule> {};

template <>
struct Store<rules::datablockname> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        CifBlock& block = b.blocks.emplace_back();
        // "data_" alone, as some programs write it.
        block.name = in.size() > 0 ? ViewOf(in) : std::string_view("#");
        b.items = &block.items;
    }
};
template <>
struct Store<rules::str_global> {
    template <typename Input>
    static void apply(const Input& /*in*/, Building& b) {
        b.items = &b.blocks.emplace_back().items;
    }
};
template <>
struct Store<rules::framename> {
    template <typename Input>
    static void apply(const Input& /*in*/, Building& b) {
        b.frame.clear();
        b.items = &b.frame;
    }
};
template <>
struct Store<rules::endframe> {
    template <typename Input>
    static void apply(const Input& /*in*/, Building& b) {
        b.items = &b.blocks.back().items;
    }
};
template <>
struct Store<rules::item_tag> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        CifItem& pair = b.items->emplace_back();
        pair.line = Clamped(in.iterator().line);
        pair.tags.push_back(ViewOf(in));
    }
};
template <>
struct Store<rules::item_value> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        b.items->back().values.assign(1, ViewOf(in));
    }
};
template <>
struct Store<rules::str_loop> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        CifItem& loop = b.items->emplace_back();
        loop.isLoop = true;
        loop.line = Clamped(in.iterator().line);
    }
};
template <>
struct Store<rules::loop_tag> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        b.items->back().tags.push_back(ViewOf(in));
    }
};
template <>
struct Store<rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        b.items->back().values.push_back(ViewOf(in));
    }
};
template <>
struct Store<rules::loop> {
    template <typename Input>
    static void apply(const Input& in, Building& b) {
        const CifItem& loop = b.items->back();
        if (loop.values.size() % loop.tags.size() != 0) {
            throw tao::pegtl::parse_error("Wrong number of values in the loop", in);
        }
    }
};

// False when a tag of a block has no value, which the grammar lets through (the next line
// starts with another tag).
bool EveryTagHasAValue(const std::vector<CifBlock>& blocks, CifSyntaxError& error) {
    for (const CifBlock& block : blocks) {
        for (const CifItem& item : block.items) {
            if (!item.isLoop && (item.values.empty() || item.values.front().empty())) {
                error.line = item.line;
                error.message = std::string(item.tags.front().substr(0, 60)) + " has no value";
                return false;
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
        blocks.clear();
        Building building{blocks, nullptr, {}};
        tao::pegtl::memory_input<> in(text.data(), text.size(), "cif");
        tao::pegtl::parse<rules::file, Store, gemmi::cif::Errors>(in, building);
        if (EveryTagHasAValue(blocks, error)) {
            return true;
        }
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
