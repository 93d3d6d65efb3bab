#pragma once

#include <cstdint>
#include <vector>

class QTreeWidget;

// A matrix of doubles with one header value per row and one per column. It is
// valid only when it has rows and columns; on an invalid matrix, or for an
// index that is not below its count, setters do nothing and getters give 0.
class DoubleMatrixBase {
 public:
  DoubleMatrixBase();
  DoubleMatrixBase(std::uint32_t rows, std::uint32_t columns);
  ~DoubleMatrixBase();

  // Frees everything; with both counts non-zero, allocates them and clears
  // all values and headers to 0 (otherwise the matrix stays empty).
  void SetSize(std::uint32_t rows, std::uint32_t columns);
  void KillBuffers();
  bool IsValid() const;
  void Clear();

  std::uint32_t RowCount() const { return rows_; }
  std::uint32_t ColCount() const { return columns_; }

  void SetRowValue(std::uint32_t row, double value);
  void SetColValue(std::uint32_t column, double value);
  double GetRowValue(std::uint32_t row) const;
  double GetColValue(std::uint32_t column) const;
  double GetValue(std::uint32_t row, std::uint32_t column) const;
  void SetValue(std::uint32_t row, std::uint32_t column, double value);
  // True for a row past the end or one whose values add up to 0.
  bool IsRowEmpty(std::uint32_t row) const;

  // Shows the matrix transposed in a report-style list view: an empty first
  // column, then one column per row captioned with its row value; one item
  // per column, captioned with its column value, its sub-items the cells of
  // that column. Every number formatted "0.00". Nothing for an invalid
  // matrix or a missing view.
  void ShowInListView(QTreeWidget* view) const;

 private:
  bool Inside(std::uint32_t row, std::uint32_t column) const {
    return row < rows_ && column < columns_;
  }

  std::uint32_t rows_ = 0;
  std::uint32_t columns_ = 0;
  std::vector<double> cells_;  // row after row
  std::vector<double> rowValues_;
  std::vector<double> columnValues_;
};
