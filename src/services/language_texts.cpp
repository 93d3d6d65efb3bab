/*
 * Holds every interface text in all four languages and picks the language only at lookup time.
 * BuildTexts fills each table once, row by row. The getters map an item number to a cell through
 * Lookup. SetLanguageNumber changes only the column that is read, so switching language needs no
 * rebuild and takes effect on the next getter call. GetMenuText hands a main-button group to the
 * getter of that group's menu.
 */
#include "src/services/language_texts.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

// One item: its English, German, French and Spanish text.
using Row = std::array<const char*, LanguageTexts::kLanguageCount>;

// Items whose function is not settled yet.
constexpr Row kOpenItem{"(en)noch nicht klar", "noch nicht klar", "(fr)noch nicht klar", "(es)noch nicht klar"};

// Clears first, so a second BuildTexts call replaces the table instead of appending duplicate
// rows. Each row adds exactly kLanguageCount entries, which keeps the index arithmetic of Lookup
// aligned.
void Fill(std::vector<std::string>& table, std::initializer_list<Row> rows) {
  table.clear();
  table.reserve(rows.size() * LanguageTexts::kLanguageCount);
  for (const Row& row : rows) table.insert(table.end(), row.begin(), row.end());
}

}  // namespace

LanguageTexts::LanguageTexts(int languageNumber) {
  // Clamping happens in SetLanguageNumber, so a stored number such as 7 or -1 gives English from
  // the first lookup on.
  SetLanguageNumber(languageNumber);
  BuildTexts();
}

void LanguageTexts::SetLanguageNumber(int languageNumber) {
  language_ = (languageNumber >= 0 && languageNumber < kLanguageCount) ? languageNumber : 0;
}

void LanguageTexts::BuildTexts() {
  // Each table's row count matches its getter's range: nine rows here for items 1 to 9, so item k
  // reads row k - 1.
  Fill(mainButtons_, {
      {"Analyzer", "Analysator", "Analyseur", "Analizador"},
      {"Auto", "Auto", "Automatiq.", "Automático"},
      {"Locate", "Orten", "Localiser", "Localizar"},
      {"VLF", "VLF", "VLF", "VLF"},
      {"Video", "Video", "Vidéo", "Video"},
      {"Fingerpr.", "Fingerab.", "Empreinte", "Huella dig."},
      {"Project", "Projekt", "Projet", "Proyecto"},
      {"Settings", "Einstell.", "Paramètres", "Ajuste"},
      {"Help", "Hilfe", "Aide", "Auxilio"},
  });
  // This table counts from 0, so GetInfoText(1) with French (2) reads entry 4 x 1 + 2 = 6, the
  // French text of the second row.
  Fill(info_, {
      {"(en) Keine USB-Verbindung zum Gerät oder Akkus leer !",
       "Keine USB-Verbindung zum Gerät oder Akkus leer !",
       "(fr) Keine USB-Verbindung zum Gerät oder Akkus leer !",
       "(es) Keine USB-Verbindung zum Gerät oder Akkus leer !"},
      {"(en) USB-Verbindung hergestellt !", "USB-Verbindung hergestellt !",
       "(fr) USB-Verbindung hergestellt !", "(es) USB-Verbindung hergestellt !"},
  });
  Fill(analyzer_, {
      {"Spectrum", "Spektrum", "Spectre", "Espectro"},
      {"Intensity", "Intensität", "Intensité", "Intensidad"},
      {"Digital", "Digital", "Digital", "Digital"},
      {"Audio", "Audio", "Audio", "Audio"},
      {"Max Hold", "Maximum", "Maximum", "Máximo"},
      {"Differential", "Differential", "(fr)Differential", "(es)Differential"},
  });
  Fill(auto_, {
      {"Fast Detect", "Schnellsuche", "Recherche rapide", "(es)Schnellsuche"},
      {"Depth Detect", "Intensive Suche", "(fr)Intensive Suche", "(es)Intensive Suche"},
      {"Digital Detect", "Digitale Signale", "(fr)Digitale Signale", "(es)Digitale Signale"},
      {"GSM Detect", "GSM Signale", "(fr)GSM Signale", "(es)GSM Signale"},
      {"Silent Detect", "Lautlose Suche", "(fr)Lautlose Suche", "(es)Lautlose Suche"},
  });
  Fill(locate_, {
      {"Sonar", "Sonar", "(fr)Sonar", "(es)Sonar"},
      {"Field", "Feldstärke", "champ", "(es)Feldstärke"},
      {"Field Digital", "Feldst. Digital", "(fr)Feldst. Digital", "(es)Feldst. Digital"},
  });
  Fill(vlf_, {
      {"Spectrum", "Spektrum", "Spectre", "Espectro"},
      {"Auto Detect", "Autom. Suche", "(fr)Autom. Suche", "(es)Autom. Suche"},
      {"Direct Sound", "Direktes Mithören", "(fr)Direktes Mithören", "(es)Direktes Mithören"},
      {"VLF Sonar", "VLF Sonar", "(fr)VLF Sonar", "(es)VLF Sonar"},
  });
  Fill(video_, {
      {"Display Video", "Video anzeigen", "(fr)Video anzeigen", "(es)Video anzeigen"},
      {"Auto Search", "Autom. suchen", "(fr)Autom. suchen", "(es)Autom. suchen"},
  });
  Fill(finger_, {
      {"Create Fingerprint", "Fingerabdr. erstellen", "(fr)Start Fingerabdruck", "(es)Start Fingerabdruck"},
      {"Open Fingerprint", "Fingerabdr. öffnen", "(fr)Fingerabdruck öffnen", "(es)Fingerabdruck öffnen"},
      kOpenItem,
      kOpenItem,
      kOpenItem,
  });
  Fill(project_, {kOpenItem, kOpenItem, kOpenItem, kOpenItem, kOpenItem});
  Fill(setting_, {
      {"Settings", "Einstellungen", "(fr)Einstellungen", "(es)Einstellungen"},
      {"System Test", "System Test", "(fr)System Test", "(es)System Test"},
      kOpenItem,
      kOpenItem,
      kOpenItem,
  });
  Fill(help_, {kOpenItem, kOpenItem, kOpenItem, kOpenItem, kOpenItem});
  Fill(controlFrame_, {
      {"Frequency", "Frequenz", "Fréquence", "Frecuencia"},
      {"Span", "Bereich", "(fr)Bereich", "(es)Bereich"},
      {"Search", "Suchlauf", "(fr)Suchlauf", "(es)Suchlauf"},
      {"Volume", "Lautstärke", "(fr)Lautstärke", "(es)Lautstärke"},
      {"Sound Sequence", "Sound Sequenz", "(fr)Sound Sequenz", "(es)Sound Sequenz"},
      {"Run", "Start", "(fr)Start", "(es)Start"},
      {"fast", "schnell", "(fr)schnell", "(es)schnell"},
      {"slow", "langsam", "(fr)langsam", "(es)langsam"},
      {"normal", "normal", "(fr)normal", "(es)normal"},
      {"wide", "breit", "(fr)breit", "(es)breit"},
      {"narrow", "schmal", "(fr)schmal", "(es)schmal"},
  });
  Fill(freqControl_, {
      {"Center", "Center", "(fr)Center", "(es)Center"},
      {"Span", "Span", "(fr)Span", "(es)Span"},
      {"Range", "Bereich", "(fr)Bereich", "(es)Bereich"},
      {"Up", "Hoch", "(fr)Hoch", "(es)Hoch"},
      {"Down", "Runter", "(fr)Runter", "(es)Runter"},
      {"Start", "Start", "(fr)Start", "(es)Start"},
      {"Stop", "Stop", "(fr)Stop", "(es)Stop"},
      {"List", "Liste", "(fr)Liste", "(es)Liste"},
      {"Edit", "Edit", "(fr)Edit", "(es)Edit"},
      {"Start            Stop", "Start            Stop", "(fr)Start            Stop",
       "(es)Start            Stop"},
  });
}

std::string LanguageTexts::Lookup(const Table& table, int item, int firstItem, int lastItem) const {
  // An item below firstItem or above lastItem returns empty before any index is formed, so a
  // negative item never becomes a huge size_t.
  if (item < firstItem || item > lastItem) return {};
  // Example: GetAnalyzerText(3) with German (1) gives 4 x (3 - 1) + 1 = 9. Rows one and two take
  // entries 0 to 7, so entry 9 is the German cell of the third row, "Digital".
  const std::size_t index = static_cast<std::size_t>(kLanguageCount * (item - firstItem) + language_);
  // A second bound: if a table had fewer rows than its getter's range, an index past its end gives
  // the empty text instead of reading outside the vector.
  return index < table.size() ? table[index] : std::string();
}

std::string LanguageTexts::GetMainButtonText(int item) const { return Lookup(mainButtons_, item, 1, 9); }
std::string LanguageTexts::GetInfoText(int item) const { return Lookup(info_, item, 0, 1); }
std::string LanguageTexts::GetAnalyzerText(int item) const { return Lookup(analyzer_, item, 1, 6); }
std::string LanguageTexts::GetAutoText(int item) const { return Lookup(auto_, item, 1, 5); }
std::string LanguageTexts::GetLocateText(int item) const { return Lookup(locate_, item, 1, 3); }
std::string LanguageTexts::GetVlfText(int item) const { return Lookup(vlf_, item, 1, 4); }
std::string LanguageTexts::GetVideoText(int item) const { return Lookup(video_, item, 1, 2); }
std::string LanguageTexts::GetFingerText(int item) const { return Lookup(finger_, item, 1, 5); }
std::string LanguageTexts::GetProjectText(int item) const { return Lookup(project_, item, 1, 5); }
std::string LanguageTexts::GetSettingText(int item) const { return Lookup(setting_, item, 1, 5); }
std::string LanguageTexts::GetHelpText(int item) const { return Lookup(help_, item, 1, 5); }
std::string LanguageTexts::GetControlFrameText(int item) const { return Lookup(controlFrame_, item, 1, 11); }
std::string LanguageTexts::GetFreqControlText(int item) const { return Lookup(freqControl_, item, 1, 10); }

// Group numbers follow the main buttons' order 1 to 9. The item range is then that of the chosen
// getter, so group 4 accepts only items 1 to 4.
std::string LanguageTexts::GetMenuText(int group, int item) const {
  switch (group) {
    case 1: return GetAnalyzerText(item);
    case 2: return GetAutoText(item);
    case 3: return GetLocateText(item);
    case 4: return GetVlfText(item);
    case 5: return GetVideoText(item);
    case 6: return GetFingerText(item);
    case 7: return GetProjectText(item);
    case 8: return GetSettingText(item);
    case 9: return GetHelpText(item);
    // Group 0 and anything above 9 give the empty text, as an item out of range does.
    default: return {};
  }
}
