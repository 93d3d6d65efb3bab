/*
 * Keeps a dense matrix of doubles stored row after row, with one header value per row and per
 * column, and renders it transposed into a QTreeWidget. SetSize is the only method that allocates.
 * It first frees everything through KillBuffers, then sizes the three vectors together with the
 * counts. Every accessor checks its index against rows_ and columns_, which are 0 after
 * KillBuffers, so an empty matrix reads 0 and ignores writes.
 */
#include "src/instrument/systemmath_matrix.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <numeric>

#include "platform/core/locale_format.h"
#include "src/services/log.h"

namespace {

// A number with two decimals ("0.00") and the locale's separator.
QString TwoDecimals(double value) { return QString::fromStdString(platform::FixedToText(value, 2)); }

}  // namespace

// The counts are already 0 from their member initialisers; KillBuffers also leaves the vectors
// empty.
DoubleMatrixBase::DoubleMatrixBase() { KillBuffers(); }

// Because this goes through SetSize, a zero count gives the same empty matrix as the default
// constructor.
DoubleMatrixBase::DoubleMatrixBase(std::uint32_t rows, std::uint32_t columns) {
  SetSize(rows, columns);
}

DoubleMatrixBase::~DoubleMatrixBase() { KillBuffers(); }

void DoubleMatrixBase::SetSize(std::uint32_t rows, std::uint32_t columns) {
  // Freeing first means that a call with a zero count discards the previous matrix rather than
  // keeping it.
  KillBuffers();
  if (rows == 0 || columns == 0) return;
  // The product is formed in std::size_t, so with a 64-bit size_t, 70000 x 70000 does not wrap in
  // 32 bits.
  cells_.resize(std::size_t{rows} * columns);
  rowValues_.resize(rows);
  columnValues_.resize(columns);
  // The counts are set only after every resize has succeeded; if a resize throws, they stay 0 and
  // Inside refuses every index.
  rows_ = rows;
  columns_ = columns;
  Clear();
}

void DoubleMatrixBase::KillBuffers() {
  GuardFatal("DoubleMatrixBase::KillBuffers", [&] {
    // Swapping with an empty temporary also releases the capacity, which clear() would keep.
    std::vector<double>().swap(cells_);
    std::vector<double>().swap(rowValues_);
    std::vector<double>().swap(columnValues_);
    rows_ = 0;
    columns_ = 0;
  });
}

bool DoubleMatrixBase::IsValid() const { return rows_ != 0 && columns_ != 0; }

void DoubleMatrixBase::Clear() {
  std::fill(cells_.begin(), cells_.end(), 0.0);
  std::fill(rowValues_.begin(), rowValues_.end(), 0.0);
  std::fill(columnValues_.begin(), columnValues_.end(), 0.0);
}

void DoubleMatrixBase::SetRowValue(std::uint32_t row, double value) {
  if (row < rows_) rowValues_[row] = value;
}

void DoubleMatrixBase::SetColValue(std::uint32_t column, double value) {
  if (column < columns_) columnValues_[column] = value;
}

double DoubleMatrixBase::GetRowValue(std::uint32_t row) const {
  return row < rows_ ? rowValues_[row] : 0.0;
}

double DoubleMatrixBase::GetColValue(std::uint32_t column) const {
  return column < columns_ ? columnValues_[column] : 0.0;
}

double DoubleMatrixBase::GetValue(std::uint32_t row, std::uint32_t column) const {
  // With 3 columns, cell (1, 2) sits at 1 * 3 + 2 = 5.
  return Inside(row, column) ? cells_[std::size_t{row} * columns_ + column] : 0.0;
}

void DoubleMatrixBase::SetValue(std::uint32_t row, std::uint32_t column, double value) {
  if (Inside(row, column)) cells_[std::size_t{row} * columns_ + column] = value;
}

bool DoubleMatrixBase::IsRowEmpty(std::uint32_t row) const {
  if (row >= rows_) return true;
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * columns_);
  // The test is an exact sum of 0, so a row holding 1 and -1 also counts as empty.
  return std::accumulate(first, first + columns_, 0.0) == 0.0;
}

void DoubleMatrixBase::ShowInListView(QTreeWidget* view) const {
  if (!IsValid() || view == nullptr) return;
  view->clear();
  view->setRootIsDecorated(false);  // a flat report, no tree branches
  // The leading empty caption heads the column of column values, so 3 rows give 4 columns.
  QStringList captions{QString()};
  for (std::uint32_t row = 0; row < rows_; ++row) captions << TwoDecimals(rowValues_[row]);
  view->setColumnCount(static_cast<int>(captions.size()));
  view->setHeaderLabels(captions);

  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(columns_));
  for (std::uint32_t column = 0; column < columns_; ++column) {
    // Each item starts with its column's header value, followed by one cell per row in row order.
    QStringList texts{TwoDecimals(columnValues_[column])};
    for (std::uint32_t row = 0; row < rows_; ++row) texts << TwoDecimals(GetValue(row, column));
    items << new QTreeWidgetItem(texts);
  }
  // The view takes ownership of the new items, and its earlier clear() deleted the old ones.
  view->addTopLevelItems(items);
}
