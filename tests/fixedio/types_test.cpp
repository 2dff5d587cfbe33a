// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/types.h"

#include <gtest/gtest.h>

namespace fixedio {
namespace {

// FixedText<6> always holds six characters: a new one is blank, Assign pads with blanks or cuts at
// six, and Trimmed drops trailing blanks. Equality compares padded contents, so "FE" equals "FE
// ".
TEST(FixedText, PadsWithBlanksAndCutsAtItsLength) {
    FixedText<6> t;
    EXPECT_EQ(t.View(), "      ");
    EXPECT_TRUE(t.IsBlank());
    t.Assign("FE");
    EXPECT_EQ(t.View(), "FE    ");
    EXPECT_EQ(t.Trimmed(), "FE");
    t.Assign("ABCDEFGH");
    EXPECT_EQ(t.View(), "ABCDEF");
    t.Assign("");
    EXPECT_TRUE(t.IsBlank());
    EXPECT_EQ(FixedText<4>("FE"), FixedText<4>("FE  "));
}

// TryAppend refuses a fourth item and keeps the first three. Iteration, indexing and Items see
// only the stored items.
TEST(FixedList, KeepsTheFirstNAndRefusesMore) {
    FixedList<int, 3> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.TryAppend(1));
    EXPECT_TRUE(list.TryAppend(2));
    EXPECT_TRUE(list.TryAppend(3));
    EXPECT_TRUE(list.IsFull());
    EXPECT_FALSE(list.TryAppend(4));
    ASSERT_EQ(list.Size(), 3U);
    int sum = 0;
    for (int v : list) {
        sum += v;
    }
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(list[2], 3);
    list.Clear();
    EXPECT_EQ(list.Items().size(), 0U);
}

}  // namespace
}  // namespace fixedio
