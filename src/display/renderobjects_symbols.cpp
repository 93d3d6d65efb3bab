/*
 * Draws picture symbols that fade out over a set time. DisplaySymbolList creates each symbol with
 * CreateSymbol, passes it the list's device and clock, and owns it. Show, directly or through
 * ShowSymbol, records a start time and a duration. Each later Render compares the clock with those
 * two values and either lowers the sprite's alpha or hides the symbol. The clock can be passed in,
 * and an empty one falls back to GetSeconds.
 */
#include "src/display/renderobjects_symbols.h"

#include <algorithm>

#include "src/display/directxbase.h"
#include "src/display/renderobjects_markers.h"
#include "src/services/app_dir.h"
#include "src/services/timing.h"

namespace {

// An empty std::function would throw when called, so it is replaced here by one that reads
// GetSeconds.
SymbolClock OrSystemClock(SymbolClock clock) {
  if (clock) return clock;
  return [] { return static_cast<double>(GetSeconds()); };
}

}  // namespace

DisplaySymbolBase::DisplaySymbolBase(ZXBase* device, SymbolClock clock)
    : Sprite(NewSprite(device)), Device(device), clock_(OrSystemClock(std::move(clock))) {}

DisplaySymbolBase::~DisplaySymbolBase() = default;

void DisplaySymbolBase::Load(const std::string& fileName, TColor color, std::uint8_t alpha, int width, int height) {
  Sprite->LoadSharedTexture(AppDir + "Images/" + fileName, true, width, height);
  SetColor(color, alpha);
  Visible = false;
}

void DisplaySymbolBase::SetPosition(int x, int y) {
  Sprite->Position = {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

void DisplaySymbolBase::SetColor(TColor color, std::uint8_t alpha) {
  Sprite->SetColor(color, alpha);
  Color = color;
}

void DisplaySymbolBase::Show(double seconds) {
  Duration = seconds;
  Fading = true;
  Visible = true;
  // Start is taken last, so calling Show on a symbol that is already fading starts its fade again
  // from full opacity.
  Start = clock_();
}

void DisplaySymbolBase::Render() {
  if (!Visible) return;
  if (Fading) {
    // Worked example: Duration 2 and 0.5 s since Start gives remaining 1.5 and alpha trunc(0.75 x
    // 255) = 191.
    const double remaining = Start + Duration - clock_();
    // A symbol shown for no time (or a negative one) is gone at once.
    if (remaining < 0 || Duration <= 0) {
      Fading = false;
      Visible = false;
      return;
    }
    // The min caps the fraction at 1, so a clock that reads earlier than Start gives alpha 255
    // rather than a value past the byte range. Whatever alpha Load or SetColor set is overwritten
    // here while the symbol fades.
    SetColor(Color, static_cast<std::uint8_t>(std::min(remaining / Duration, 1.0) * 255.0));
  }
  Sprite->Draw();
}

DisplaySymbolList::DisplaySymbolList(ZXBase* device, SymbolClock clock)
    : Device(device), clock_(OrSystemClock(std::move(clock))) {}

DisplaySymbolList::~DisplaySymbolList() { symbols_.clear(); }

DisplaySymbolBase* DisplaySymbolList::CreateSymbol(const std::string& fileName, TColor color, std::uint8_t alpha,
                                                   int width, int height) {
  // Each symbol gets a copy of the list's clock, so all of the list's symbols fade on the same
  // time base.
  auto symbol = std::make_unique<DisplaySymbolBase>(Device, clock_);
  symbol->Load(fileName, color, alpha, width, height);
  DisplaySymbolBase* created = symbol.get();
  symbols_.push_back(std::move(symbol));
  return created;
}

void DisplaySymbolList::Add(std::unique_ptr<DisplaySymbolBase> symbol) {
  if (symbol) symbols_.push_back(std::move(symbol));
}

DisplaySymbolBase* DisplaySymbolList::GetSymbol(int index) const {
  // Checking against Count rejects negative indices and indices past the end before the size_t
  // cast.
  if (index < 0 || index >= Count()) return nullptr;
  return symbols_[static_cast<size_t>(index)].get();
}

void DisplaySymbolList::RenderAll() {
  if (!Enabled) return;
  for (const auto& symbol : symbols_)
    if (symbol) symbol->Render();
}

void DisplaySymbolList::ShowSymbol(int index, double seconds) {
  if (DisplaySymbolBase* symbol = GetSymbol(index)) symbol->Show(seconds);
}
