#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The question-and-answer dialogue of meridos: scan, counting times, tube, monochromator,
// temperature factor, absorption, crystal system and formula, each answer checked and rounded.

#include <string>

#include "strategy/console.h"
#include "strategy/run_parameters.h"

namespace strategy {

enum class DialogueCode { Ok, EndOfInput, BadNumber };

struct [[nodiscard]] DialogueStatus {
    DialogueCode code = DialogueCode::Ok;
    std::string answer;  // the answer that could not be read as a number
    bool IsOk() const { return code == DialogueCode::Ok; }
};

// Asks every question and fills `params` except runClock. Out-of-range answers are refused with a
// "TRY AGAIN" line and asked again; an answer that is not a number where one is asked, or the end
// of the input, ends the dialogue with that status (`params` is then incomplete).
DialogueStatus RunDialogue(Console& console, RunParameters& params);

}  // namespace strategy
