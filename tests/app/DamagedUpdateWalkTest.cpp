#include <filesystem>
#include <fstream>
#include <string>

#include "WalkTest.h"

namespace {

namespace fs = std::filesystem;

// The run command's walk with a damaged updated copy of the Popup table in the data folder, where
// the resource updater puts updated tables.
class DamagedUpdateWalkTest : public WalkTest {
 protected:
  DamagedUpdateWalkTest() : WalkTest(RunCommandOptions(), "damaged-update-walk") {}
};

TEST_F(DamagedUpdateWalkTest, TheBuiltInPopupTableStandsInForAnUpdatedCopyThatCannotBeReadWhole) {
  const fs::path updated = data / "ResUpdate" / "tables" / "Popup.txt";
  fs::create_directories(updated.parent_path());
  std::ofstream(updated) << "1\tOnly two\tcells\n";
  std::string out;
  EXPECT_EQ(Walk("--walk", out, 240), 0) << out;
  EXPECT_TRUE(InOrder(out, {"Table file Popup.txt: the updated copy " + updated.string() +
                                " is not used, as it cannot be read whole (Table file Popup.txt, row 1: expected 3 "
                                "columns after the id but found 2 (missing from column Type on) (line 1 of the "
                                "updated copy " +
                                updated.string() + ")); the built-in copy is read instead.",
                            "main screen reached\n", "walk arrived"}));
}

}  // namespace
