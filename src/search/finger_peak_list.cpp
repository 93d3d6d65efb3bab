/*
 * Makes the fingerprint peak list a QListWidget whose items carry a caption, with the bin and
 * profile kind stored in custom roles, drawn by a private delegate. Fill rebuilds the list from
 * row 4 of the two comparison buffers, and Bin and IsAnalog read the stored roles back from an
 * item. Colours are read from Ini at every paint and in ApplyIniLook, falling back to black and a
 * fixed text colour when Ini is absent.
 */
#include "src/search/finger_peak_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <string>

#include "platform/core/locale_format.h"
#include "platform/ui/form_fonts.h"
#include "src/display/display_text.h"
#include "src/instrument/buffers_normal.h"
#include "src/services/iniservice.h"

namespace {

constexpr int kMarkRow = 4;
constexpr int kTextLeft = 20;
constexpr int kTextTop = 4;
constexpr int kItemFontHeight = 14;
constexpr int kListFontHeight = 12;
constexpr TColor kDefaultBackground = 0x000000;
constexpr TColor kDefaultText = 0xF0CAA6;

TColor IniBackground() { return Ini ? Ini->GetDisplayBgColor() : kDefaultBackground; }
TColor IniText() { return Ini ? Ini->GetDisplayTextColor() : kDefaultText; }

// Each item: its rectangle in the INI background colour, its caption in the
// INI text colour at (20, top + 4).
class PeakItemPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Save and restore keep the pen and font set here from carrying over to other items' painting.
    painter->save();
    // The whole rectangle is filled the same way whether selected or not; no selection highlight
    // is drawn.
    painter->fillRect(option.rect, ToQColor(IniBackground()));
    painter->setPen(ToQColor(IniText()));
    const QFont font = platform::FormFont(QStringLiteral("Consolas"), kItemFontHeight);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // The baseline sits one ascent below top + 4, so the text's top lies 4 pixels under the item's
    // top.
    painter->drawText(option.rect.left() + kTextLeft, option.rect.top() + kTextTop + metrics.ascent(),
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Width 0 leaves the width to the view; with uniform item sizes every row is 22 pixels high.
    return {0, FingerPeakList::kItemHeight};
  }
};

QString Caption(const char* profile, int bin, double binHz) {
  // Bin times bin width gives the frequency in MHz: analog bin 4339 at 100 kHz is 433.9 MHz.
  return QString::fromStdString(std::string(profile) + platform::FixedToText(bin * binHz * 1e-6, 3) + " MHz");
}

// The custom roles start at Qt::UserRole, so they stay clear of Qt's own roles.
enum ItemRole { kBinRole = Qt::UserRole, kAnalogRole };

}  // namespace

FingerPeakList::FingerPeakList(QWidget* parent) : QListWidget(parent) {
  setObjectName("PeakList");
  setItemDelegate(new PeakItemPainter(this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Any item click fires OnClick, and the handler is not given the item.
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
    if (OnClick) OnClick();
  });
  hide();
}

void FingerPeakList::Fill(const DigitalBuffer& analog, const DigitalBuffer& digital) {
  clear();
  const auto add = [this](const DigitalBuffer& profile, const char* name, double binHz, bool isAnalog) {
    const float* marks = profile.Rows[kMarkRow];
    for (int bin = 0; bin < static_cast<int>(profile.Count); ++bin) {
      // Only marks above 0 make items, and NaN is skipped as well.
      if (!(marks[bin] > 0.0f)) continue;
      // Passing the list as parent appends the item, so items follow bin order within each
      // profile.
      auto* item = new QListWidgetItem(Caption(name, bin, binHz), this);
      item->setData(kBinRole, bin);
      item->setData(kAnalogRole, isAnalog);
    }
  };
  add(analog, "Ana   ", kAnalogBinHz, true);
  add(digital, "Dig   ", kDigitalBinHz, false);
}

int FingerPeakList::Bin(const QListWidgetItem& item) { return item.data(kBinRole).toInt(); }

bool FingerPeakList::IsAnalog(const QListWidgetItem& item) { return item.data(kAnalogRole).toBool(); }

void FingerPeakList::ApplyIniLook() {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(IniBackground()));
  colours.setColor(QPalette::Window, ToQColor(IniBackground()));
  colours.setColor(QPalette::Text, ToQColor(IniText()));
  setPalette(colours);
  setFont(platform::FormFont(QStringLiteral("Consolas"), kListFontHeight));
}
