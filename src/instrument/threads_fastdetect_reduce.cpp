/*
 * Reduces the candidates of a fast-detect run into three matrices. First the coarse lists are
 * pruned against the finer lists, in Hz. Then the confirmed 150 kHz candidates become a
 * transmitter list in MHz, kept in the fine list's order. Each transmitter collects the later ones
 * that sit near a whole multiple of its frequency, and those are then removed as transmitters of
 * their own. The pairwise spacings of the remaining transmitters are merged within ±0.2 MHz,
 * sorted, and tried as group steps in a spacing matrix, which is numbered and pruned before the
 * group matrix is built from it.
 */
#include "src/instrument/threads_fastdetect_reduce.h"

#include <cmath>
#include <cstdint>

#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/systemmath_transmitters.h"
#include "src/instrument/threads_fastdetect_result.h"

namespace {

constexpr double kCoarseReachHz = 5e6;
constexpr double kMiddleReachHz = 1e6;
constexpr double kTolerance = 0.2;  // MHz
constexpr double kHarmonicMargin = 0.01;
constexpr double kGroupMargin = 0.03;
constexpr std::uint32_t kHarmonicColumns = 15;

// The fractional part of q = x / base, and q.
struct Ratio {
  double q = 0;
  double fraction = 0;
};

// For example, x = 300 and base = 100.4 give q ≈ 2.988 and a fraction ≈ 0.988.
Ratio RatioOf(double x, double base) {
  Ratio r;
  r.q = x / base;
  r.fraction = r.q - std::trunc(r.q);
  return r;
}

// Removes every item of `coarse` that an item of `fine` lies within
// `reach` of, from the last item down.
void DropExplained(FastDetectResultList& coarse, const FastDetectResultList& fine, double reach) {
  // Walking down from the last item keeps Delete from shifting items that are still to be visited.
  // Both lists and `reach` are in Hz.
  for (int i = coarse.Count() - 1; i >= 0; --i) {
    const double f = coarse.GetResult(i)->Frequency;
    for (int k = 0; k < fine.Count(); ++k) {
      const double g = fine.GetResult(k)->Frequency;
      if (f - reach <= g && g <= f + reach) {
        coarse.Delete(i);
        break;
      }
    }
  }
}

void AddHarmonics(ZTransmitterList& transmitters) {
  for (int n = 0; n + 1 < transmitters.Count(); ++n) {
    const double base = transmitters.BaseFrequency(n);
    for (int o = n + 1; o < transmitters.Count(); ++o) {
      const double f = transmitters.BaseFrequency(o);
      const Ratio r = RatioOf(f, base);
      // A fraction of at least 0.99 catches a value just below a multiple, and one of at most 0.01
      // with q above 1 catches a value just above a multiple. For example, base 100 and f 199.5
      // give q 1.995, a harmonic, while f 150 gives a fraction of 0.5 and is no harmonic. An
      // exactly equal frequency (q = 1) matches neither test.
      if ((r.fraction >= 1.0 - kHarmonicMargin && r.q > 0) || (r.fraction <= kHarmonicMargin && r.q > 1))
        transmitters.GetTransmitter(n)->AddSignal(f, kTolerance);
    }
  }
}

// Removes one transmitter that is another's harmonic; false when none is.
bool RemoveOneHarmonic(ZTransmitterList& transmitters) {
  for (int n = 0; n < transmitters.Count(); ++n) {
    const ZTransmitter& transmitter = *transmitters.GetTransmitter(n);
    for (int s = 1; s < transmitter.Count(); ++s) {
      // RemoveFrequency compares exactly, which works because the signal holds the same double
      // that was read from the other transmitter's signal 0. The function returns right after one
      // removal, since the removal frees a transmitter and shifts the indexes that these loops
      // hold.
      if (transmitters.RemoveFrequency(transmitter.GetSignal(s)->Frequency)) return true;
    }
  }
  return false;
}

void CollectSpacings(const ZTransmitterList& transmitters, ZTransmitterList& spacings) {
  if (transmitters.Count() < 2) return;
  for (int n = 0; n < transmitters.Count(); ++n) {
    for (int o = n + 1; o < transmitters.Count(); ++o) {
      const double d = std::fabs(transmitters.BaseFrequency(n) - transmitters.BaseFrequency(o));
      bool known = false;
      // A spacing that falls inside the open ±0.2 MHz window of an earlier one is merged into it,
      // and the first value stays. For example, 10.0 then 10.15 keeps only 10.0, while 10.25 gets
      // an entry of its own.
      for (int k = 0; k < spacings.Count() && !known; ++k) known = spacings.GetTransmitter(k)->GetSignal(0)->Contains(d);
      if (!known) spacings.Add(d, kTolerance);
    }
  }
  // Sorting makes the columns ascend, so group numbers follow the spacing and a row's first group
  // is its smallest spacing.
  spacings.SortByFrequency();
}

void FillSpacingMatrix(const ZTransmitterList& transmitters, const ZTransmitterList& spacings,
                       DoubleMatrixBase& matrix) {
  const auto rows = static_cast<std::uint32_t>(transmitters.Count());
  const auto columns = static_cast<std::uint32_t>(spacings.Count());
  matrix.SetSize(rows, columns);
  for (std::uint32_t r = 0; r < rows; ++r) matrix.SetRowValue(r, transmitters.BaseFrequency(static_cast<int>(r)));
  for (std::uint32_t c = 0; c < columns; ++c) matrix.SetColValue(c, spacings.BaseFrequency(static_cast<int>(c)));
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      const double rowValue = matrix.GetRowValue(r);
      const double step = matrix.GetColValue(c);
      // Only a spacing below the transmitter's frequency can be its step. For example, a 10 MHz
      // transmitter is not tested against a 10 MHz spacing.
      if (!(step < rowValue)) continue;
      const Ratio q = RatioOf(rowValue, step);
      // For example, 30.2 against step 10 gives a fraction of 0.02 and joins, while 30.5 gives
      // 0.05 and does not. The cell holds the step as a non-zero membership mark.
      if (q.fraction >= 1.0 - kGroupMargin || q.fraction <= kGroupMargin) matrix.SetValue(r, c, step);
    }
  }
}

// Group numbers 1, 2, ... for the columns with two members or more (the
// others emptied); each row keeps its first group only; columns left
// without members lose their value.
void NumberGroups(DoubleMatrixBase& matrix) {
  const std::uint32_t rows = matrix.RowCount();
  const std::uint32_t columns = matrix.ColCount();
  double number = 1;
  for (std::uint32_t c = 0; c < columns; ++c) {
    std::uint32_t members = 0;
    // Members are counted before the rows are pruned below, so a kept column may end up with a
    // single member.
    for (std::uint32_t r = 0; r < rows; ++r) members += matrix.GetValue(r, c) > 0 ? 1 : 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
      if (members < 2)
        matrix.SetValue(r, c, 0);
      else if (matrix.GetValue(r, c) != 0)
        matrix.SetValue(r, c, number);
    }
    // The number advances only for kept columns, so the groups are numbered 1, 2, ... without
    // gaps.
    if (members >= 2) number += 1;
  }
  for (std::uint32_t r = 0; r < rows; ++r) {
    bool kept = false;
    for (std::uint32_t c = 0; c < columns; ++c) {
      if (matrix.GetValue(r, c) == 0) continue;
      // Only the first non-zero column of a row survives.
      if (kept) matrix.SetValue(r, c, 0);
      kept = true;
    }
  }
  for (std::uint32_t c = 0; c < columns; ++c) {
    bool used = false;
    for (std::uint32_t r = 0; r < rows && !used; ++r) used = matrix.GetValue(r, c) != 0;
    // A column value of 0 marks a dropped column, and FillGroupMatrix skips those.
    if (!used) matrix.SetColValue(c, 0);
  }
}

void FillGroupMatrix(const DoubleMatrixBase& spacing, DoubleMatrixBase& group) {
  std::uint32_t groups = 0;
  // One group column is made for each spacing column whose value survived NumberGroups.
  for (std::uint32_t c = 0; c < spacing.ColCount(); ++c) groups += spacing.GetColValue(c) != 0 ? 1 : 0;
  group.SetSize(spacing.RowCount(), groups);
  for (std::uint32_t r = 0; r < spacing.RowCount(); ++r) group.SetRowValue(r, spacing.GetRowValue(r));
  std::uint32_t k = 0;
  for (std::uint32_t c = 0; c < spacing.ColCount(); ++c) {
    if (spacing.GetColValue(c) == 0) continue;
    // Group columns are numbered consecutively from 1 over the kept columns alone.
    group.SetColValue(k, k + 1.0);
    for (std::uint32_t r = 0; r < spacing.RowCount(); ++r) {
      if (spacing.GetValue(r, c) != 0) group.SetValue(r, k, spacing.GetRowValue(r));
    }
    ++k;
  }
}

void FillHarmonicMatrix(const ZTransmitterList& transmitters, DoubleMatrixBase& matrix) {
  const auto rows = static_cast<std::uint32_t>(transmitters.Count());
  matrix.SetSize(rows, kHarmonicColumns);
  for (std::uint32_t t = 0; t < rows; ++t) {
    const ZTransmitter& transmitter = *transmitters.GetTransmitter(static_cast<int>(t));
    matrix.SetRowValue(t, transmitters.BaseFrequency(static_cast<int>(t)));
    // Signals 1 to 14 fill cells 1 to 14, and cell 0 is not written. A transmitter's harmonics
    // beyond the fourteenth are left out.
    for (std::uint32_t s = 1; s < kHarmonicColumns && s < static_cast<std::uint32_t>(transmitter.Count()); ++s)
      matrix.SetValue(t, s, transmitter.GetSignal(static_cast<int>(s))->Frequency);
  }
}

}  // namespace

void ReduceFastDetectTargets(FastDetectResult& result, DoubleMatrixBase& harmonic, DoubleMatrixBase& spacing,
                             DoubleMatrixBase& group) {
  // The 10 MHz list is pruned against the 1 MHz list before that list is pruned itself, so a 10
  // MHz candidate can be removed by a 1 MHz candidate that the next line removes.
  DropExplained(*result.List10MHz, *result.List1MHz, kCoarseReachHz);
  DropExplained(*result.List1MHz, *result.List150kHz, kMiddleReachHz);

  ZTransmitterList transmitters;
  const FastDetectResultList& fine = *result.List150kHz;
  for (int i = 0; i < fine.Count(); ++i) {
    // Frequencies go from Hz to MHz here, and only confirmed candidates count.
    if (fine.GetResult(i)->Confirmed) transmitters.Add(fine.GetResult(i)->Frequency * 1e-6, kTolerance);
  }
  AddHarmonics(transmitters);
  // Each pass removes one transmitter, so the loop ends after at most as many passes as there are
  // transmitters.
  while (RemoveOneHarmonic(transmitters)) {
  }

  ZTransmitterList spacings;
  CollectSpacings(transmitters, spacings);
  FillSpacingMatrix(transmitters, spacings, spacing);
  NumberGroups(spacing);
  FillGroupMatrix(spacing, group);
  FillHarmonicMatrix(transmitters, harmonic);
}
