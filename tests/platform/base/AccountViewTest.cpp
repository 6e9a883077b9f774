/*
 * Checks the text form of an account view in both directions: Format writes one named line per
 * field, and Parse accepts only that exact layout. A reader that is strict about spacing and line
 * ends lets each text stand for one view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AccountView.h"

namespace {

TEST(AccountViewTest, ReadsBackWhatItWritesTeamOfAnySizeIncluded) {
  for (const std::vector<int64_t>& team : {std::vector<int64_t>{}, {100010001}, {5, 4, 3, 2, 1}}) {
    const base::AccountView view{1200, 55, 16, -1, 9, team};
    EXPECT_EQ(base::AccountView::Parse(view.Format()), view) << view.Format();
  }
  // An empty team leaves the bare word with no space after it, in line with Parse refusing a
  // trailing space.
  EXPECT_EQ(base::AccountView{}.Format(), "money 0\ndiamonds 0\nlevel 0\nstamina 0\ncards 0\nteam\n");
}

TEST(AccountViewTest, RefusesATextThatLacksRepeatsOrGarblesAField) {
  const std::string whole = "money 1\ndiamonds 2\nlevel 3\nstamina 4\ncards 5\nteam 6 7\n";
  // The intact text must parse first, or the refusals below would prove nothing.
  ASSERT_TRUE(base::AccountView::Parse(whole));
  // Several rows have an empty team, which is valid in itself, so the refusal comes from the other
  // flaw in the row.
  const std::vector<std::string> texts = {"",
                                          whole.substr(0, whole.size() - 1),
                                          "money 1\n" + whole,
                                          "money x\ndiamonds 2\nlevel 3\nstamina 4\ncards 5\nteam\n",
                                          "money 1 2\ndiamonds 2\nlevel 3\nstamina 4\ncards 5\nteam\n",
                                          "money 1\ndiamonds 2\nlevel 3\nstamina 4\ncards 5\nteam 6  7\n",
                                          "money 1\ndiamonds 2\nlevel 3\nstamina 4\ncards 5\nteam 6 \n",
                                          "money 1\ndiamonds 2\nlevel 3\nstamina 4\nteam\n",
                                          whole + "gold 1\n"};
  for (const std::string& text : texts) EXPECT_FALSE(base::AccountView::Parse(text)) << text;
}

}  // namespace
