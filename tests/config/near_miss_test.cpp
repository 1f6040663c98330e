// How many typed characters apart two words are, as far as a near miss goes.

#include <gtest/gtest.h>

#include <string>

#include "config/near_miss.h"
#include "support/case_name.h"

namespace kelvane {
namespace {

struct EditsCase {
    const char* name;
    std::string a;
    std::string b;
    std::size_t limit;
    std::size_t edits;  // the distance, or limit + 1 beyond it
};

class EditsBetweenTest : public testing::TestWithParam<EditsCase> {};

// Each case is run with its arguments both ways, since a distance must not depend on argument
// order.
TEST_P(EditsBetweenTest, CountsTypedCharactersUpToTheLimit) {
    const EditsCase& c = GetParam();
    EXPECT_EQ(EditsBetween(c.a, c.b, c.limit), c.edits);
    EXPECT_EQ(EditsBetween(c.b, c.a, c.limit), c.edits) << "either way round";
}

// An adjacent swap counts as one edit, so "badcfe" is 3 from "abcdef". Once the lengths differ by
// more than the limit, the answer is limit + 1: "a" and "abcd" give 3 with limit 2, and so does
// the 5000-character word.
INSTANTIATE_TEST_SUITE_P(
    Words, EditsBetweenTest,
    testing::Values(EditsCase{"Same", "Train.Seat", "Train.Seat", 2, 0},
                    EditsCase{"BothEmpty", "", "", 2, 0},
                    EditsCase{"OneEmpty", "", "ab", 2, 2},
                    EditsCase{"LetterMissing", "Display.Position", "Displays.Position", 2, 1},
                    EditsCase{"LetterWrong", "Train.Seet", "Train.Seat", 2, 1},
                    EditsCase{"NeighboursSwapped", "Train.SpeedFroward", "Train.SpeedForward", 2, 1},
                    EditsCase{"TwoEdits", "Trans.EntranceTyp", "Trains.EntranceType", 2, 2},
                    EditsCase{"BeyondTheLimit", "Trans.EntrancTyp", "Trains.EntranceType", 2, 3},
                    EditsCase{"LengthsFarApart", "a", "abcd", 2, 3},
                    EditsCase{"ExactWithinAWideLimit", "kitten", "sitting", 5, 3},
                    EditsCase{"SwapsAlongTheBand", "abcdef", "badcfe", 3, 3},
                    EditsCase{"LimitZero", "abc", "abd", 0, 1},
                    EditsCase{"LongGarbage", std::string(5000, 'x'), "Train.Seat", 2, 3}),
    kelvane_test::CaseName{});

}  // namespace
}  // namespace kelvane
