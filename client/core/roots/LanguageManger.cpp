/*
 * Picks a text by id and current language from the language table; an id of 0 or less, or one
 * without a row, gives an empty text.
 */
#include "core/roots/LanguageManger.h"

#include "tables/TableManager.h"

LanguageManger& LanguageManger::GetMe() {
  static LanguageManger instance;
  return instance;
}

std::string LanguageManger::GetWords(int32_t id) const {
  if (id <= 0) return {};
  const auto* row = QvGame::Table::TableManager::GetLanguageByID(id);
  if (!row) return {};
  switch (langType) {
    case LanguageType::Chinese: return row->get_Chinese();
    case LanguageType::English: return row->get_English();
  }
  return {};
}

void LanguageManger::ResetForTests() { GetMe().langType = LanguageType::Chinese; }
