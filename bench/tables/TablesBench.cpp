// Loading a large table set against a bare loop that reads the same bytes and splits them on tabs
// and line feeds. The load should stay within three times the bare loop. Both are checked to have
// read every row of the synthetic tables, so that neither side times a missing file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "RatioReporter.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/TextAsset.h"
#include "tables/TableManager.h"

namespace {

using QvGame::Table::TableManager;

constexpr int kCards = 5000;
constexpr int kTexts = 20000;
// Counts the id and note columns too. The table writers and the split check both depend on these
// widths, so a column added to a writer must be added here.
constexpr size_t kCardColumns = 40;
constexpr size_t kTextColumns = 3;

// A resources folder with a synthetic Card and Language table, and an empty data folder.
class SyntheticTables {
 public:
  // The process id in the folder name keeps simultaneous runs apart. The files are written before
  // the application is pointed at them.
  SyntheticTables() {
    root_ = std::filesystem::temp_directory_path() / ("tables-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "resources" / "tables");
    std::filesystem::create_directories(root_ / "data");
    Write("Card", CardTable());
    Write("Language", LanguageTable());
    eng::Application::SetResourcesPath((root_ / "resources").string());
    eng::Application::SetPersistentDataPath((root_ / "data").string());
    eng::Debug::SetEcho(false);
  }
  ~SyntheticTables() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
  }

 private:
  static std::string CardTable() {
    std::string text;
    for (int id = 1; id <= kCards; ++id) {
      text += std::to_string(100000 + id) + "\tCard note " + std::to_string(id);
      // Starts at 2 because the id and the note are already written. Values lie between -10 and
      // 4989: id 1, column 2 gives (31 + 14) % 5000 - 10 = 35.
      for (size_t column = 2; column < kCardColumns; ++column)
        text.append("\t").append(std::to_string((id * 31 + static_cast<int>(column) * 7) % 5000 - 10));
      text += "\n";
    }
    return text;
  }
  static std::string LanguageTable() {
    std::string text;
    for (int id = 1; id <= kTexts; ++id) {
      const std::string n = std::to_string(id);
      text += n + "\tText number " + n + " in the first language\tText number " + n + " in English, a little longer\n";
    }
    return text;
  }
  void Write(const std::string& base, const std::string& content) const {
    // The temporary stream is closed at the end of the statement, so the content is written out
    // before anyone reads it. Binary mode keeps each line feed a single byte.
    std::ofstream(root_ / "resources" / "tables" / (base + ".txt"), std::ios::binary) << content;
  }

  std::filesystem::path root_;
};

const SyntheticTables& Tables() {
  static const SyntheticTables tables;
  return tables;
}

void BM_LoadCardAndLanguage(benchmark::State& state) {
  // The first call writes the files, so it stands before the loop to stay untimed.
  Tables();
  for (auto _ : state) {
    // Dropping the previous rows is not part of a load.
    state.PauseTiming();
    TableManager::ResetAll();
    eng::Debug::Clear();
    state.ResumeTiming();
    const size_t cards = TableManager::GetCard().size();
    const size_t texts = TableManager::GetLanguage().size();
    if (cards != static_cast<size_t>(kCards) || texts != static_cast<size_t>(kTexts)) {
      // SkipWithError does not leave the loop by itself, hence the break. The reporter then marks
      // the row as failed and the program returns 1.
      state.SkipWithError(("loaded " + std::to_string(cards) + " cards and " + std::to_string(texts) + " texts, not " +
                           std::to_string(kCards) + " and " + std::to_string(kTexts))
                              .c_str());
      break;
    }
  }
  TableManager::ResetAll();
}
BENCHMARK(BM_LoadCardAndLanguage)->Unit(benchmark::kMillisecond);

void BM_ReadAndSplitSameBytes(benchmark::State& state) {
  Tables();
  // Kept outside the loop so that its capacity is reused and the bare loop pays for few
  // allocations.
  std::vector<std::string_view> cells;
  for (auto _ : state) {
    size_t total = 0;
    for (const char* name : {"tables/Card", "tables/Language"}) {
      // The cells are views into this asset's text, so it must live until they are cleared, which
      // the line feed ending each row ensures.
      const auto asset = eng::TextAsset::Load(name);
      const std::string_view text = asset->text();
      size_t start = 0;
      cells.clear();
      for (size_t i = 0; i < text.size(); ++i) {
        // A cell ends at either separator, and a line feed also closes the row: "1\tA\tB\n" adds 3
        // to the total. Text after the last line feed would not be counted.
        if (text[i] == '\t' || text[i] == '\n') {
          cells.push_back(text.substr(start, i - start));
          start = i + 1;
          if (text[i] == '\n') {
            total += cells.size();
            cells.clear();
          }
        }
      }
    }
    // 5000 * 40 + 20000 * 3 = 260,000 cells are expected.
    if (total != static_cast<size_t>(kCards) * kCardColumns + static_cast<size_t>(kTexts) * kTextColumns) {
      state.SkipWithError(("split " + std::to_string(total) + " cells, not every one of the tables").c_str());
      break;
    }
  }
}
BENCHMARK(BM_ReadAndSplitSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The pair keeps the default goal of 3 and compares CPU time; both rows are registered in
  // milliseconds, so their times divide directly.
  RatioReporter reporter({{"BM_LoadCardAndLanguage", "BM_ReadAndSplitSameBytes"}}, {});
  return reporter.Main(argc, argv);
}
