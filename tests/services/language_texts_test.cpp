/*
 * Checks LanguageTexts, a table of interface strings read by group getter and item number in the
 * language chosen at construction or by SetLanguageNumber. Each group answers a fixed item range
 * with non-empty text and gives an empty string outside it, and a language number outside 0 to 3
 * reads as 0. GetMenuText picks the group from a main button number, so menus can be filled by
 * button and item.
 */
#include "src/services/language_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Getter = std::string (LanguageTexts::*)(int) const;

// One getter group with its first and last valid item, so the range test can probe both edges and
// one step past each.
struct GetterRange {
  const char* name;
  Getter getter;
  int first;
  int last;
};

// Info starts at item 0; every other group starts at 1.
const GetterRange kGetters[] = {
    {"MainButton", &LanguageTexts::GetMainButtonText, 1, 9},
    {"Info", &LanguageTexts::GetInfoText, 0, 1},
    {"Analyzer", &LanguageTexts::GetAnalyzerText, 1, 6},
    {"Auto", &LanguageTexts::GetAutoText, 1, 5},
    {"Locate", &LanguageTexts::GetLocateText, 1, 3},
    {"Vlf", &LanguageTexts::GetVlfText, 1, 4},
    {"Video", &LanguageTexts::GetVideoText, 1, 2},
    {"Finger", &LanguageTexts::GetFingerText, 1, 5},
    {"Project", &LanguageTexts::GetProjectText, 1, 5},
    {"Setting", &LanguageTexts::GetSettingText, 1, 5},
    {"Help", &LanguageTexts::GetHelpText, 1, 5},
    {"ControlFrame", &LanguageTexts::GetControlFrameText, 1, 11},
    {"FreqControl", &LanguageTexts::GetFreqControlText, 1, 10},
};

TEST(LanguageTextsTest, EveryItemInRangeHasATextInEveryLanguageAndNothingOutside) {
  for (int language = 0; language < LanguageTexts::kLanguageCount; ++language) {
    const LanguageTexts texts(language);
    for (const auto& g : kGetters) {
      SCOPED_TRACE(std::string(g.name) + " language " + std::to_string(language));
      // Inside the range every cell is filled; first - 1 and last + 1 probe the borders and 1000
      // and -1000 probe far indexes, all expected to read as empty.
      for (int item = g.first; item <= g.last; ++item) EXPECT_FALSE((texts.*g.getter)(item).empty()) << item;
      EXPECT_EQ((texts.*g.getter)(g.first - 1), "");
      EXPECT_EQ((texts.*g.getter)(g.last + 1), "");
      EXPECT_EQ((texts.*g.getter)(1000), "");
      EXPECT_EQ((texts.*g.getter)(-1000), "");
    }
  }
}

struct Golden {
  Getter getter;
  int item;
  int language;
  const char* text;
};

// Language 0 is English, 1 German, 2 French and 3 Spanish, as main button 1 reading "Analyzer" and
// "Analysator" shows.
TEST(LanguageTextsTest, ReadsTheCellOfItemAndLanguage) {
  const Golden cases[] = {
      {&LanguageTexts::GetMainButtonText, 1, 0, "Analyzer"},
      {&LanguageTexts::GetMainButtonText, 1, 1, "Analysator"},
      {&LanguageTexts::GetMainButtonText, 2, 3, "Automático"},
      {&LanguageTexts::GetMainButtonText, 8, 2, "Paramètres"},
      {&LanguageTexts::GetMainButtonText, 9, 3, "Auxilio"},
      {&LanguageTexts::GetInfoText, 0, 0, "(en) Keine USB-Verbindung zum Gerät oder Akkus leer !"},
      {&LanguageTexts::GetInfoText, 1, 1, "USB-Verbindung hergestellt !"},
      {&LanguageTexts::GetAnalyzerText, 6, 2, "(fr)Differential"},
      {&LanguageTexts::GetLocateText, 2, 2, "champ"},
      {&LanguageTexts::GetVlfText, 3, 1, "Direktes Mithören"},
      {&LanguageTexts::GetFingerText, 2, 1, "Fingerabdr. öffnen"},
      {&LanguageTexts::GetHelpText, 5, 3, "(es)noch nicht klar"},
      {&LanguageTexts::GetControlFrameText, 11, 0, "narrow"},
      {&LanguageTexts::GetFreqControlText, 10, 2, "(fr)Start            Stop"},
  };
  for (const auto& c : cases) {
    const LanguageTexts texts(c.language);
    EXPECT_EQ((texts.*c.getter)(c.item), c.text);
  }
}

// Storing -1, 4, 7 or 1000 leaves LanguageNumber at 0, so every getter reads the English column.
TEST(LanguageTextsTest, LanguageNumberOutsideTheFourReadsEnglish) {
  for (int stored : {-1, 4, 7, 1000}) {
    LanguageTexts texts(stored);
    EXPECT_EQ(texts.LanguageNumber(), 0);
    EXPECT_EQ(texts.GetMainButtonText(1), "Analyzer") << stored;
    EXPECT_EQ(texts.GetMainButtonText(9), "Help") << stored;
  }
  LanguageTexts texts(1);
  // An out-of-range number set after construction also falls back to language 0, not to the
  // previous language 1.
  texts.SetLanguageNumber(7);
  EXPECT_EQ(texts.GetInfoText(1), "(en) USB-Verbindung hergestellt !");
}

// The language number only selects a column, so a change takes effect at the next getter call.
TEST(LanguageTextsTest, SwitchingLanguageNeedsNoRebuild) {
  LanguageTexts texts(0);
  texts.SetLanguageNumber(3);
  EXPECT_EQ(texts.GetAnalyzerText(5), "Máximo");
  texts.SetLanguageNumber(1);
  EXPECT_EQ(texts.GetAnalyzerText(5), "Maximum");
}

// Button 1 maps to the Analyzer group and 9 to Help; buttons 0 and 10 have no group, and item 3 of
// button 5 lies past the Video group's two items, so all three are empty.
TEST(LanguageTextsTest, MenuTextsFollowTheMainButtonOrder) {
  const LanguageTexts texts(1);
  EXPECT_EQ(texts.GetMenuText(1, 2), texts.GetAnalyzerText(2));
  EXPECT_EQ(texts.GetMenuText(2, 1), "Schnellsuche");
  EXPECT_EQ(texts.GetMenuText(5, 1), "Video anzeigen");
  EXPECT_EQ(texts.GetMenuText(8, 2), "System Test");
  EXPECT_EQ(texts.GetMenuText(9, 5), texts.GetHelpText(5));
  EXPECT_EQ(texts.GetMenuText(0, 1), "");
  EXPECT_EQ(texts.GetMenuText(10, 1), "");
  EXPECT_EQ(texts.GetMenuText(5, 3), "");
}

}  // namespace
