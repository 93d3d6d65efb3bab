/*
 * Checks DoubleMatrixBase: a sized matrix starts with zero cells, row values and column values,
 * drops writes outside its size and reads zero there. A default or zero-row matrix is invalid and
 * answers zero everywhere, and growing it again gives fresh cells. ShowInListView is checked under
 * a comma decimal separator, where the matrix's rows become the view's columns and its columns
 * become the view's items.
 */
#include "src/instrument/systemmath_matrix.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "tests/support/scoped_locale.h"

namespace {

using testsupport::ScopedLocale;
using testsupport::Separator;

TEST(DoubleMatrixTest, SizedMatrixStartsClearedAndIgnoresIndicesOutside) {
  DoubleMatrixBase matrix(2, 3);
  ASSERT_TRUE(matrix.IsValid());
  EXPECT_EQ(matrix.GetValue(1, 2), 0.0);
  matrix.SetValue(1, 2, 4.5);
  // Row 2 and column 3 lie outside a 2 by 3 matrix, so these writes are dropped and the reads
  // below give zero.
  matrix.SetValue(2, 0, 9.0);
  matrix.SetValue(0, 3, 9.0);
  matrix.SetRowValue(1, 433.92);
  matrix.SetRowValue(2, 1.0);
  matrix.SetColValue(2, 7.0);
  matrix.SetColValue(3, 1.0);
  EXPECT_EQ(matrix.GetValue(1, 2), 4.5);
  EXPECT_EQ(matrix.GetValue(2, 0), 0.0);
  EXPECT_EQ(matrix.GetRowValue(1), 433.92);
  EXPECT_EQ(matrix.GetRowValue(2), 0.0);
  EXPECT_EQ(matrix.GetColValue(2), 7.0);
  EXPECT_EQ(matrix.GetColValue(3), 0.0);

  matrix.Clear();
  EXPECT_EQ(matrix.GetValue(1, 2), 0.0);
  EXPECT_EQ(matrix.GetRowValue(1), 0.0);
}

TEST(DoubleMatrixTest, EmptyMatricesAnswerZero) {
  DoubleMatrixBase empty;
  DoubleMatrixBase noRows(0, 5);
  // The zero-row matrix reports no columns even though five were asked for.
  for (DoubleMatrixBase* matrix : {&empty, &noRows}) {
    EXPECT_FALSE(matrix->IsValid());
    matrix->SetValue(0, 0, 1.0);
    matrix->SetColValue(0, 1.0);
    EXPECT_EQ(matrix->GetValue(0, 0), 0.0);
    EXPECT_EQ(matrix->GetColValue(0), 0.0);
    EXPECT_EQ(matrix->ColCount(), 0u);
    EXPECT_TRUE(matrix->IsRowEmpty(0));
  }
  DoubleMatrixBase matrix(2, 2);
  matrix.SetValue(0, 0, 1.0);
  matrix.SetSize(0, 2);
  EXPECT_FALSE(matrix.IsValid());
  EXPECT_EQ(matrix.GetValue(0, 0), 0.0);
  // Resizing after SetSize(0, 2) does not bring back the 1.0 written before.
  matrix.SetSize(3, 1);
  EXPECT_EQ(matrix.RowCount(), 3u);
  EXPECT_EQ(matrix.GetValue(0, 0), 0.0);  // fresh cells
}

TEST(DoubleMatrixTest, RowIsEmptyWhenItsCellsAddUpToZero) {
  DoubleMatrixBase matrix(3, 2);
  matrix.SetValue(0, 1, 2.0);
  matrix.SetValue(1, 0, 3.0);
  // Row 1 holds 3 and -3, non-zero cells that sum to zero, so it counts as empty; row 3 lies
  // outside the matrix and counts as empty too.
  matrix.SetValue(1, 1, -3.0);
  EXPECT_FALSE(matrix.IsRowEmpty(0));
  EXPECT_TRUE(matrix.IsRowEmpty(1));
  EXPECT_TRUE(matrix.IsRowEmpty(2));
  EXPECT_TRUE(matrix.IsRowEmpty(3));
}

TEST(DoubleMatrixTest, ListViewShowsTheMatrixTransposed) {
  ScopedLocale comma(Separator::Comma);
  DoubleMatrixBase matrix(2, 3);
  matrix.SetRowValue(0, 433.92);
  matrix.SetRowValue(1, 868.3);
  for (unsigned c = 0; c < 3; ++c) {
    matrix.SetColValue(c, c + 1.0);
    matrix.SetValue(0, c, 10.0 * c + 0.125);
    matrix.SetValue(1, c, -0.001 * c);
  }
  QTreeWidget view;
  view.setColumnCount(7);
  // Seven columns and a stale item show that the view is rebuilt: two rows plus the label column
  // give three columns, and three matrix columns give three items.
  new QTreeWidgetItem(&view, QStringList{"stale"});
  matrix.ShowInListView(&view);

  EXPECT_FALSE(view.rootIsDecorated());
  ASSERT_EQ(view.columnCount(), 3);
  EXPECT_EQ(view.headerItem()->text(0), "");
  EXPECT_EQ(view.headerItem()->text(1), "433,92");
  EXPECT_EQ(view.headerItem()->text(2), "868,30");
  ASSERT_EQ(view.topLevelItemCount(), 3);
  const QTreeWidgetItem* item = view.topLevelItem(2);
  EXPECT_EQ(item->text(0), "3,00");
  // Row 0, column 2 holds 10 * 2 + 0.125 = 20.125, shown with two decimals as 20,13.
  EXPECT_EQ(item->text(1), "20,13");
  EXPECT_EQ(item->text(2), "0,00");  // -0.002 shows without a sign
  EXPECT_EQ(view.topLevelItem(0)->text(1), "0,13");
}

TEST(DoubleMatrixTest, InvalidMatrixOrMissingViewLeavesTheViewAlone) {
  QTreeWidget view;
  new QTreeWidgetItem(&view, QStringList{"kept"});
  DoubleMatrixBase().ShowInListView(&view);
  EXPECT_EQ(view.topLevelItemCount(), 1);
  DoubleMatrixBase(1, 1).ShowInListView(nullptr);
}

}  // namespace
