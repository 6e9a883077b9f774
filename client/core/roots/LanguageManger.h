#pragma once
#include <cstdint>
#include <string>

// The languages of the Language table, in column order.
enum class LanguageType : int32_t { Chinese = 0, English = 1 };

// Texts by Language-table id in the current language. Nothing sets another language than the
// first, so every text comes from the first column.
class LanguageManger {
 public:
  static LanguageManger& GetMe();

  void SetLangType(LanguageType type) { langType = type; }
  LanguageType GetLangType() const { return langType; }
  // Empty for an id of 0 or less, a missing row or an unknown language.
  std::string GetWords(int32_t id) const;

  // Back to the first language.
  static void ResetForTests();

  LanguageType langType = LanguageType::Chinese;
};
