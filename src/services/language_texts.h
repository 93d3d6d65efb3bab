#pragma once

#include <string>
#include <vector>

// The user-interface texts in English, German, French and Spanish.
//
// Thirteen tables hold four entries per item, in the order English, German,
// French, Spanish. An item counted from 1 reads entry 4 x (item - 1) +
// language; the info line counts from 0 and reads entry 4 x item + language.
// An item outside a getter's range gives the empty text.
//
// The skin tool owns one of these and forwards its text getters to it.
class LanguageTexts {
 public:
  // Languages: 0 English, 1 German, 2 French, 3 Spanish.
  static constexpr int kLanguageCount = 4;

  explicit LanguageTexts(int languageNumber = 0);

  // A number outside 0 to 3 reads as English: the stored setting may hold
  // anything, and an out-of-range number would otherwise read a neighbouring
  // item's cell.
  void SetLanguageNumber(int languageNumber);
  int LanguageNumber() const { return language_; }

  std::string GetMainButtonText(int item) const;    // 1 to 9
  std::string GetInfoText(int item) const;          // 0 and 1
  std::string GetAnalyzerText(int item) const;      // 1 to 6
  std::string GetAutoText(int item) const;          // 1 to 5
  std::string GetLocateText(int item) const;        // 1 to 3
  std::string GetVlfText(int item) const;           // 1 to 4
  std::string GetVideoText(int item) const;         // 1 and 2
  std::string GetFingerText(int item) const;        // 1 to 5
  std::string GetProjectText(int item) const;       // 1 to 5
  std::string GetSettingText(int item) const;       // 1 to 5
  std::string GetHelpText(int item) const;          // 1 to 5
  std::string GetControlFrameText(int item) const;  // 1 to 11
  std::string GetFreqControlText(int item) const;   // 1 to 10

  // The text of button `item` of the menu of main button `group` (1 Analyzer
  // to 9 Help), through that menu's getter; empty for any other group.
  std::string GetMenuText(int group, int item) const;

 private:
  using Table = std::vector<std::string>;

  void BuildTexts();
  std::string Lookup(const Table& table, int item, int firstItem, int lastItem) const;

  int language_ = 0;
  Table mainButtons_;
  Table info_;
  Table analyzer_;
  Table auto_;
  Table locate_;
  Table vlf_;
  Table video_;
  Table finger_;
  Table project_;
  Table setting_;
  Table help_;
  Table controlFrame_;
  Table freqControl_;
};
