// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/dialogue.h"

#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace strategy {
namespace {

// Outcome of one scripted conversation: the status RunDialogue returned, the parameters it left,
// and everything it wrote to the console.
struct Transcript {
    DialogueStatus status;
    RunParameters params;
    std::string output;
};

// Feeds `answers` to RunDialogue as console input, one answer per line, and captures what it
// prints; the parameters start from their defaults so only the answers change them.
Transcript Converse(std::string_view answers) {
    std::istringstream in{std::string(answers)};
    std::ostringstream out;
    Console console(in, out);
    Transcript t;
    t.params = RunParameters{};
    t.params.atomTypeCount = 0;  // must be set by the dialogue
    t.status = RunDialogue(console, t.params);
    t.output = out.str();
    return t;
}

// Counts occurrences of `what`, resuming one character past each match so that overlapping matches
// count too.
int Count(std::string_view text, std::string_view what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string_view::npos;
         pos = text.find(what, pos + 1)) {
        ++n;
    }
    return n;
}

TEST(Dialogue, AllEmptyAnswersGiveTheDefaults) {
    // Twelve questions are asked when the formula answer is no, so twenty empty lines leave spares
    // unread. The defaults trace as (160 - 10) / 0.02 + 1 = 7501 points, and 14400 / 7501 = 1.9197
    // s rounds to 1.90 s a step.
    const Transcript t = Converse(std::string(20, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    const RunParameters& p = t.params;
    EXPECT_EQ(p.startAngle, 10.0F);
    EXPECT_EQ(p.stopAngle, 160.0F);
    EXPECT_EQ(p.stepWidth, 0.02F);
    EXPECT_EQ(p.pointCount, 7501);
    EXPECT_EQ(p.blockWidth, 1.0F);
    EXPECT_EQ(p.totalTime, 14400.0F);
    EXPECT_FLOAT_EQ(p.fixedStepTime, 1.90F);
    EXPECT_FLOAT_EQ(p.minStepTime, 0.20F);
    EXPECT_EQ(std::string_view(p.tubeSymbol.data(), 2), "CU");
    EXPECT_EQ(p.wavelength, 1.54056F);
    EXPECT_EQ(p.monochromator, 2);
    EXPECT_EQ(p.bFactor, 0.5F);
    EXPECT_EQ(p.muR, 0.0F);
    EXPECT_EQ(p.crystalSystem, CrystalSystem::Orthorhombic);
    ASSERT_EQ(p.atomTypeCount, 1);
    EXPECT_EQ(std::string_view(p.atomSymbol[0].data(), 4), "FE  ");
    // The output must also begin with the prompts below: rfind from position 0 can only match
    // there. No answer is echoed, so each prompt runs straight into the next.
    EXPECT_EQ(p.atomCount[0], 1.0F);
    // The prompts with their defaults, each left open for the answer.
    EXPECT_EQ(t.output.rfind(" Enter  START angle (deg)            [D:   10   > "
                             " Enter  STOP  angle (deg)            [D:  160   > "
                             " Enter  STEP WIDTH  (deg)            [D: 0.020  > "
                             " Enter BLOCK WIDTH  (deg)            [D:    1   > "
                             " Enter  TOTAL COUNTING TIME (sec)    [D: 14400  > "
                             " Enter  MINIMUM step count time      [D: 0.20   > "
                             " Enter  TUBE TARGET  Fe Co Cu Mo Ag  [D:  Cu    > "
                             " Is a monochromator fitted  Y/N      [D:   Y    > "
                             " Enter  THERMAL VIBRATION (B) value  [D:  0.5   > \n"
                             " Enter  uR  for DEBYE-SCHERRER\n"
                             " geometry   0.0 for flat plate       [D:  0.0   > \n"
                             " Enter code for CRYSTAL SYSTEM\n"
                             " 1 = Cubic       2 = Tetragonal   3 = Orthorhombic\n"
                             " 4 = Hexagonal   5 = Monoclinic   6 = Triclinic     [D:3 > \n"
                             " Enter  CHEMICAL FORMULA ?   Y/N    [D:   N    > ",
                             0),
              0U)
        << t.output;
}

// Each pair of limits is refused and the dialogue goes back to the START question, not just STOP;
// 12 and 150 then pass and the blank lines take defaults for the rest.
TEST(Dialogue, WrongAngleLimitsAskTheStartAngleAgain) {
    // clang-format off
    const struct { const char* start; const char* stop; } kCases[] = {
        {"20", "10"},    // stop below start
        {"0.5", "100"},  // start below 1
        {"10", "165"},   // stop above 160
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.start);
        const Transcript t = Converse(std::string(c.start) + "\n" + c.stop + "\n" + "12\n150\n" +
                                      std::string(12, '\n'));
        ASSERT_TRUE(t.status.IsOk());
        EXPECT_NE(t.output.find(">  Incorrect angle limits - TRY AGAIN \n\n Enter  START angle"),
                  std::string::npos);
        EXPECT_EQ(t.params.startAngle, 12.0F);
        EXPECT_EQ(t.params.stopAngle, 150.0F);
    }
    // Equal limits are a scan of one point.
    const Transcript same = Converse("30\n30\n\n\n100\n" + std::string(14, '\n'));
    // One point cannot take the default 14400 s, which is above 999.95 s a step, hence the 100
    // typed as the total.
    ASSERT_TRUE(same.status.IsOk());
    EXPECT_EQ(same.params.pointCount, 1);
    EXPECT_EQ(Count(same.output, "TRY AGAIN"), 0);
}

TEST(Dialogue, StepWidthIsKeptNearAMultipleOf0005AndChangedOtherwise) {
    // 0.0203 lies 0.0003 from 0.020 and is taken as typed. 0.0227 lies nearer 0.025, which
    // replaces it, giving 150 / 0.025 + 1 = 6001 points.
    const Transcript kept = Converse("\n\n0.0203\n" + std::string(14, '\n'));
    ASSERT_TRUE(kept.status.IsOk());
    EXPECT_EQ(kept.params.stepWidth, 0.0203F);
    EXPECT_EQ(kept.output.find("changed to"), std::string::npos);

    const Transcript changed = Converse("\n\n0.0227\n" + std::string(14, '\n'));
    ASSERT_TRUE(changed.status.IsOk());
    EXPECT_EQ(changed.params.stepWidth, 0.025F);
    EXPECT_NE(changed.output.find(
                  ">  Step width not a multiple of 0.005 - changed to 0.025\n Enter BLOCK WIDTH"),
              std::string::npos);
    EXPECT_EQ(changed.params.pointCount, 6001);
}

TEST(Dialogue, TooManyPointsStartAgain) {
    // 1 to 160 by 0.005 makes 159 / 0.005 + 1 = 31801 points, so the dialogue starts over at
    // START; 10, 150 and 0.02 then give 7001.
    const Transcript t = Converse("1\n160\n0.005\n10\n150\n0.02\n" + std::string(14, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find(">   31801 data points is too many - decrease scan range or "
                            "increase step width\n\n Enter  START angle"),
              std::string::npos);
    EXPECT_EQ(t.params.pointCount, 7001);
    // 17001 points are taken, 17002 are too many.
    const Transcript limit = Converse("75\n160\n0.005\n" + std::string(14, '\n'));
    // 75 to 160 by 0.005 is 17001 points and 74.995 to 160 is 17002, so the limit lies between the
    // two.
    ASSERT_TRUE(limit.status.IsOk());
    EXPECT_EQ(limit.params.pointCount, 17001);
    // After the refusal, three more blank answers take the default scan, hence 17 blank lines;
    // only the message is checked.
    const Transcript over = Converse("74.995\n160\n0.005\n" + std::string(17, '\n'));
    EXPECT_NE(over.output.find(">   17002 data points is too many"), std::string::npos);
    // The widest scan at 0.01 is 159 / 0.01 + 1 = 15901 points.
    const Transcript most = Converse("1\n160\n0.01\n" + std::string(14, '\n'));
    ASSERT_TRUE(most.status.IsOk());
    EXPECT_EQ(most.params.pointCount, 15901);
}

TEST(Dialogue, BlockWidthIsAtLeastOneWholeDegree) {
    // clang-format off
    const struct { const char* typed; float width; } kCases[] = {
        {"0.4", 1.0F}, {"2.6", 3.0F}, {"1.5", 2.0F}, {"-3", 1.0F}, {"", 1.0F}, {"7", 7.0F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        // Three blank answers take the default scan before the typed width. Each case here becomes
        // a whole number of degrees no less than one, and an empty answer keeps the default 1.
        const Transcript t =
            Converse("\n\n\n" + std::string(c.typed) + "\n" + std::string(12, '\n'));
        ASSERT_TRUE(t.status.IsOk());
        EXPECT_EQ(t.params.blockWidth, c.width);
    }
}

TEST(Dialogue, StepWiderThanTheBlockIsRefused) {
    // Step 19.9 with blocks of 1 degree would leave 180 blocks, most of them without a point.
    const Transcript t = Converse("1\n160\n19.9\n1\n10\n20\n0.5\n2\n" + std::string(12, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find(">  Step width larger than block width - TRY AGAIN \n\n"
                            " Enter  START angle"),
              std::string::npos);
    EXPECT_EQ(t.params.stepWidth, 0.5F);
    EXPECT_EQ(t.params.blockWidth, 2.0F);
    // A step equal to the block width is a block per point.
    const Transcript equal = Converse("10\n20\n2\n2\n3600\n" + std::string(12, '\n'));
    // 10 to 20 by 2 is six points in blocks of 2. The default 14400 s would be 2400 s a step,
    // above 999.95, so 3600 is typed.
    ASSERT_TRUE(equal.status.IsOk());
    EXPECT_EQ(Count(equal.output, "TRY AGAIN"), 0);
}

TEST(Dialogue, NegativeOrVanishingStepIsRefused) {
    // The negative step is refused and the dialogue restarts at START. 0.001 is turned into its
    // nearest multiple, 0.000, and refused as well, and the third pass takes the default 0.02.
    const Transcript t = Converse("\n\n-0.02\n\n\n0.001\n\n\n\n" + std::string(12, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_EQ(Count(t.output, "TRY AGAIN"), 2);
    EXPECT_NE(t.output.find("changed to 0.000\n A step width of 0.000 is not possible"),
              std::string::npos);
    EXPECT_EQ(t.params.stepWidth, 0.02F);
}

TEST(Dialogue, TimesAreRoundedToMultiplesOf005) {
    // 1000 s over 101 points: 9.90 s a step, minimum 0.99 rounded to 1.00; typed 0.33 -> 0.35.
    const Transcript t = Converse("10\n11\n0.01\n\n1000\n0.33\n" + std::string(10, '\n'));
    // 10 to 11 by 0.01 is 101 points, and 1000 / 101 = 9.901 rounds to 9.90. The typed 0.33 is 6.6
    // twentieths, nearest 7, so it becomes 0.35.
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_EQ(t.params.pointCount, 101);
    EXPECT_FLOAT_EQ(t.params.fixedStepTime, 9.90F);
    EXPECT_NE(t.output.find("[D: 1.00   > "), std::string::npos);  // 0.99 rounded
    EXPECT_FLOAT_EQ(t.params.minStepTime, 0.35F);
}

TEST(Dialogue, TotalTimeThatNoPlanCanKeepOrWriteIsAskedAgain) {
    // 7501 points: at least 0.05 s a step (375.05 s), at most 999.95 s a step.
    // clang-format off
    const char* const kRefused[] = {"-100", "1", "375", "1e30", "7500700"};
    // clang-format on
    for (const char* typed : kRefused) {
        SCOPED_TRACE(typed);
        // The bounds are 7501 × 0.05 = 375.05 s and 7501 × 999.95 = 7500625 s. A refused total is
        // asked again at once without going back to the angles, and 3600 then gives 3600 / 7501 =
        // 0.48 s, rounded to 0.50.
        const Transcript t =
            Converse("\n\n\n\n" + std::string(typed) + "\n3600\n" + std::string(10, '\n'));
        ASSERT_TRUE(t.status.IsOk());
        EXPECT_NE(t.output.find(">  Total counting time must lie between 375.05 and 7500625.0 "
                                "sec - TRY AGAIN\n Enter  TOTAL COUNTING TIME"),
                  std::string::npos);
        EXPECT_EQ(t.params.totalTime, 3600.0F);
        EXPECT_FLOAT_EQ(t.params.fixedStepTime, 0.50F);
    }
    for (const char* typed : {"375.05", "7500000"}) {
        // Totals within the bounds pass at the first try, including the lower bound itself.
        SCOPED_TRACE(typed);
        const Transcript t =
            Converse("\n\n\n\n" + std::string(typed) + "\n" + std::string(10, '\n'));
        ASSERT_TRUE(t.status.IsOk());
        EXPECT_EQ(Count(t.output, "TRY AGAIN"), 0);
    }
}

TEST(Dialogue, TubeTargetIsAcceptedInOneCaseOnly) {
    // Cu in mixed case and xx are refused and the question is asked again. Lower-case mo is
    // accepted and kept as typed.
    const Transcript t = Converse("\n\n\n\n\n\nCu\nxx\nmo\n" + std::string(10, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find(">  Unknown tube type Cu - TRY AGAIN\n Enter  TUBE TARGET"),
              std::string::npos);
    EXPECT_NE(t.output.find(">  Unknown tube type xx - TRY AGAIN\n"), std::string::npos);
    EXPECT_EQ(std::string_view(t.params.tubeSymbol.data(), 2), "mo");
    EXPECT_EQ(t.params.wavelength, 0.70930F);
    // clang-format off
    const struct { const char* typed; float wavelength; } kTubes[] = {
        {"FE", 1.93604F}, {"co", 1.78896F}, {"AG", 0.55941F}, {"cu", 1.54056F},
    };
    // clang-format on
    for (const auto& tube : kTubes) {
        SCOPED_TRACE(tube.typed);
        // The first of the twelve line ends closes the tube answer, and the rest take the
        // defaults.
        const Transcript u =
            Converse("\n\n\n\n\n\n" + std::string(tube.typed) + std::string(12, '\n'));
        ASSERT_TRUE(u.status.IsOk());
        EXPECT_EQ(u.params.wavelength, tube.wavelength);
    }
}

TEST(Dialogue, MonochromatorAnswers) {
    // x is refused and asked again, and n gives code 1. A yes answer gives code 2, even when it is
    // the whole word Yes.
    const Transcript t = Converse("\n\n\n\n\n\n\nx\nn\n" + std::string(10, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find(">  xis an inappropriate response  - TRY AGAIN\n Is a monochromator"),
              std::string::npos);
    EXPECT_EQ(t.params.monochromator, 1);
    EXPECT_EQ(Converse("\n\n\n\n\n\n\nYes\n" + std::string(10, '\n')).params.monochromator, 2);
}

TEST(Dialogue, MuRFromTheTableRangeOnly) {
    // Nine blank answers reach the uR question. 9.9 is refused and uR is asked again, and then
    // 1.25 is taken.
    const Transcript t = Converse("\n\n\n\n\n\n\n\n\n9.9\n1.25\n" + std::string(5, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find(">  uR must be less than 9.9 - TRY AGAIN\n\n Enter  uR  for DEBYE"),
              std::string::npos);
    EXPECT_EQ(t.params.muR, 1.25F);
    const Transcript negative = Converse("\n\n\n\n\n\n\n\n\n-1\n" + std::string(5, '\n'));
    EXPECT_EQ(negative.params.muR, -1.0F);  // taken as typed: a flat plate
}

TEST(Dialogue, CrystalSystemCodeOutsideOneToSixIsRefused) {
    // The refused code is echoed after the prompt in five columns and the question is repeated. 6
    // gives triclinic, and the last blank line answers the formula question.
    const Transcript t = Converse("\n\n\n\n\n\n\n\n\n\n7\n6\n\n");
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_NE(t.output.find("[D:3 >     7 is an invalid entry - TRY AGAIN\n\n"
                            " Enter code for CRYSTAL SYSTEM"),
              std::string::npos);
    EXPECT_EQ(t.params.crystalSystem, CrystalSystem::Triclinic);
}

// Eleven empty answers take every default up to the crystal system, so the next answer goes to the
// formula question.
std::string ToFormula(std::string_view formulaAnswers) {
    return std::string(11, '\n') + std::string(formulaAnswers);
}

TEST(Dialogue, FormulaAnswerOtherThanYesIsOneIronAtom) {
    // Any answer other than yes, here q, skips the symbol questions and leaves one iron atom.
    const Transcript t = Converse(ToFormula("q\n"));
    ASSERT_TRUE(t.status.IsOk());
    ASSERT_EQ(t.params.atomTypeCount, 1);
    EXPECT_EQ(std::string_view(t.params.atomSymbol[0].data(), 4), "FE  ");
    EXPECT_EQ(t.params.atomCount[0], 1.0F);
    EXPECT_EQ(t.output.find("Enter SYMBOL"), std::string::npos);
}

TEST(Dialogue, FormulaSymbolsAreLookedUpInUpperCase) {
    // Symbols are upper-cased before lookup: zr+4 is found as ZR+4, while XX is refused and
    // element 2 is asked again. The empty answer after O ends the list, and the counts are then
    // asked in list order, with 0 becoming one atom and -1.5 kept.
    const Transcript t = Converse(ToFormula("y\nzr+4\nXx\nfe\nO\n\n2\n0\n-1.5\n"));
    ASSERT_TRUE(t.status.IsOk());
    ASSERT_EQ(t.params.atomTypeCount, 3);
    EXPECT_EQ(std::string_view(t.params.atomSymbol[0].data(), 4), "ZR+4");
    EXPECT_EQ(std::string_view(t.params.atomSymbol[1].data(), 4), "FE  ");
    EXPECT_EQ(std::string_view(t.params.atomSymbol[2].data(), 4), "O   ");
    EXPECT_EQ(t.params.atomCount[0], 2.0F);
    EXPECT_EQ(t.params.atomCount[1], 1.0F);  // 0 means one atom
    EXPECT_EQ(t.params.atomCount[2], -1.5F);
    const std::string expected =
        "[D:   N    > \n\n"
        " Enter SYMBOL for element # 1 (Return to end list) > "
        " Enter SYMBOL for element # 2 (Return to end list) > "
        " Element symbol XX   not found - TRY AGAIN \n"
        " Enter SYMBOL for element # 2 (Return to end list) > "
        " Enter SYMBOL for element # 3 (Return to end list) > "
        " Enter SYMBOL for element # 4 (Return to end list) > \n\n"
        " Enter number of ZR+4 atoms in formula [D:1> "
        " Enter number of FE   atoms in formula [D:1> "
        " Enter number of O    atoms in formula [D:1> "
        " Atom type    ZR+4  FE    O   \n"
        " # of atoms  2.00  1.00 -1.50 \n";
    EXPECT_NE(t.output.find(expected), std::string::npos) << t.output;
    // The summary table is the last thing written.
    EXPECT_TRUE(t.output.ends_with(expected));
}

TEST(Dialogue, FormulaListEndsAtFifteenAtomTypes) {
    // Sixteen symbols are typed. The sixteenth, V, is read but ends the list, so fifteen count
    // questions follow.
    std::string answers = "y\n";
    const char* kSymbols[] = {"H",  "C", "N", "O",  "F", "NA", "MG", "AL",
                              "SI", "P", "S", "CL", "K", "CA", "TI", "V"};
    for (const char* symbol : kSymbols) {
        answers += std::string(symbol) + "\n";
    }
    answers += std::string(15, '\n');  // the counts
    const Transcript t = Converse(ToFormula(answers));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_EQ(t.params.atomTypeCount, 15);
    EXPECT_EQ(std::string_view(t.params.atomSymbol[14].data(), 4), "TI  ");
    EXPECT_NE(t.output.find("#16 (Return to end list) > "
                            " A formula has at most 15 atom types - list ended\n\n\n"),
              std::string::npos);
    EXPECT_EQ(Count(t.output, "atoms in formula"), 15);
}

TEST(Dialogue, EmptyFormulaListFallsBackToIron) {
    // Yes followed by an empty first symbol gives a notice and one iron atom.
    const Transcript t = Converse(ToFormula("Y\n\n"));
    ASSERT_TRUE(t.status.IsOk());
    ASSERT_EQ(t.params.atomTypeCount, 1);
    EXPECT_EQ(std::string_view(t.params.atomSymbol[0].data(), 4), "FE  ");
    EXPECT_NE(t.output.find("No element symbol entered"), std::string::npos);
}

TEST(Dialogue, AnswerThatIsNoNumberEndsTheDialogue) {
    // clang-format off
    const struct { std::string answers; std::string bad; } kCases[] = {
        {"ten\n", "ten"},
        {"\n\n0,02\n", "0,02"},
        {"\n\n\n\n\n\n\n\n\n\n3.5\n", "3.5"},  // the crystal system is a whole number
        {ToFormula("y\nfe\n\nmany\n"), "many"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bad);
        // Each answer fails to read as a number: a word, a decimal comma, a fraction for the
        // whole-number crystal code, and a word for the iron count once the empty symbol has ended
        // the list. The status keeps the answer as typed.
        const Transcript t = Converse(c.answers);
        EXPECT_EQ(t.status.code, DialogueCode::BadNumber);
        EXPECT_EQ(t.status.answer, c.bad);
    }
    // Only the first ten columns are read: what follows them does not count.
    const Transcript t = Converse("12        junk\n" + std::string(16, '\n'));
    // The 12 and eight blanks fill the ten columns read, and the blanks are dropped as in
    // AnswersWithCrLfAndBlanks.
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_EQ(t.params.startAngle, 12.0F);
}

TEST(Dialogue, EndOfInputEndsTheDialogueAtAnyQuestion) {
    // Eleven defaults, yes, fe, an empty symbol to end the list and a count of 2 make fifteen
    // answers in all.
    const std::string all = std::string(11, '\n') + "y\nfe\n\n2\n";
    // The last answer needs no line end, so every shorter cut misses an answer.
    for (std::size_t n = 0; n + 1 < all.size(); ++n) {
        SCOPED_TRACE(n);
        // Every such cut ends in EndOfInput, whichever question it stops at.
        EXPECT_EQ(Converse(all.substr(0, n)).status.code, DialogueCode::EndOfInput);
    }
    EXPECT_TRUE(Converse(all).status.IsOk());
}

TEST(Dialogue, AnswersWithCrLfAndBlanks) {
    // The blanks inside ' 1 5' are dropped, giving 15. Each carriage return is stripped, so the
    // five CR-LF blank lines take defaults and fe is read as the iron tube.
    const Transcript t = Converse(" 1 5\r\n\r\n\r\n\r\n\r\n\r\nfe\r\n" + std::string(10, '\n'));
    ASSERT_TRUE(t.status.IsOk());
    EXPECT_EQ(t.params.startAngle, 15.0F);  // blanks inside a number are ignored
    EXPECT_EQ(t.params.wavelength, 1.93604F);
}

}  // namespace
}  // namespace strategy
