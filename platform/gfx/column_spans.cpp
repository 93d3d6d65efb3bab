#include "platform/gfx/column_spans.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::gfx {

namespace {

// The vertical reach of a segment between y0 and y1 in the coordinates of
// its quad: the same edges Draw gives it (a segment of no length is the one
// pixel it shows), so the rasteriser takes the same rows at either edge.
struct RowSpan {
  float from, to;
};

RowSpan SpanOf(float y0, float y1) {
  if (y0 == y1) return {y0, y0 + 1.0f};
  return {std::min(y0, y1) + kPixelCentre, std::max(y0, y1) + kPixelCentre};
}

bool Whole(float v) { return v == std::floor(v) && std::fabs(v) < 1e7f; }

// Widens [from, to) about its middle to at least `least`.
void Widen(float& from, float& to, float least) {
  if (to - from >= least) return;
  const float middle = (from + to) * 0.5f;
  from = middle - least * 0.5f;
  to = middle + least * 0.5f;
}

// A run of pixel rows in one colour.
struct ColourRun {
  RowSpan rows;
  Argb color;
  bool operator==(const ColourRun& other) const {
    return rows.from == other.rows.from && rows.to == other.rows.to && color == other.color;
  }
};

// Paints `rows` in `color` over the runs of a pixel column (sorted, apart),
// keeping them sorted and apart; touching runs of one colour become one.
// Whether it covered part of a run.
bool PaintRun(std::vector<ColourRun>& runs, RowSpan rows, Argb color) {
  // Mostly a column's runs come top to bottom, each below the last.
  if (runs.empty() || runs.back().rows.to <= rows.from) {
    if (!runs.empty() && runs.back().rows.to == rows.from && runs.back().color == color)
      runs.back().rows.to = rows.to;
    else
      runs.push_back({rows, color});
    return false;
  }
  thread_local std::vector<ColourRun> painted;
  painted.clear();
  const ColourRun added{rows, color};
  bool placed = false, covered = false;
  for (const ColourRun& run : runs) {
    if (run.rows.to <= rows.from) {
      painted.push_back(run);
      continue;
    }
    covered = covered || run.rows.from < rows.to;
    if (run.rows.from < rows.from) painted.push_back({{run.rows.from, rows.from}, run.color});
    if (!placed) painted.push_back(added);
    placed = true;
    if (run.rows.to > rows.to) painted.push_back({{std::max(run.rows.from, rows.to), run.rows.to}, run.color});
  }
  if (!placed) painted.push_back(added);
  runs.clear();
  for (const ColourRun& run : painted) {
    if (!runs.empty() && runs.back().rows.to == run.rows.from && runs.back().color == run.color)
      runs.back().rows.to = run.rows.to;
    else
      runs.push_back(run);
  }
  return covered;
}

// Neighbouring pixel columns [x0, x1) that show the same runs, the
// `count` runs from `first` on in a list of runs.
struct ColumnGroup {
  int x0, x1;
  size_t first, count;
};

// Runs shorter than `leastHeight` grow about their middle to it, so that
// none misses every row of a window smaller than the back buffer.
RowSpan Tall(RowSpan rows, float leastHeight) {
  Widen(rows.from, rows.to, leastHeight);
  return rows;
}

// Rectangles of neighbouring stretches of columns, each showing its runs
// (sorted, apart). Where stretches side by side end in a run of one colour
// down to one row, that run is one slab across them up to the lowest of
// their tops, and only what rises above it goes per stretch: a software
// renderer fills a wide rectangle far faster than as many thin ones. No two
// rectangles overlap, so their order does not matter.
struct Stretch {
  float x0, x1;
  const ColourRun* runs;
  size_t count;
};

void SlabRectangles(const std::vector<Stretch>& stretches, std::vector<Vertex2D>& quads) {
  const auto lowest = [&](size_t i) -> const ColourRun& { return stretches[i].runs[stretches[i].count - 1]; };
  for (size_t i = 0; i < stretches.size();) {
    if (stretches[i].count == 0) {
      ++i;
      continue;
    }
    const ColourRun& slab = lowest(i);
    float top = slab.rows.from;
    size_t past = i + 1;
    for (; past < stretches.size() && stretches[past].count > 0 && stretches[past].x0 == stretches[past - 1].x1; ++past) {
      const ColourRun& next = lowest(past);
      if (next.color != slab.color || next.rows.to != slab.rows.to) break;
      top = std::max(top, next.rows.from);
    }
    AddRectangle(quads, stretches[i].x0, top, stretches[past - 1].x1, slab.rows.to, slab.color);
    for (size_t k = i; k < past; ++k) {
      const Stretch& stretch = stretches[k];
      for (size_t r = 0; r + 1 < stretch.count; ++r)
        AddRectangle(quads, stretch.x0, stretch.runs[r].rows.from, stretch.x1, stretch.runs[r].rows.to,
                     stretch.runs[r].color);
      if (lowest(k).rows.from < top)
        AddRectangle(quads, stretch.x0, lowest(k).rows.from, stretch.x1, top, slab.color);
    }
    i = past;
  }
}

// At the back buffer's width or wider: the groups as they are.
void RectanglesByGroup(const std::vector<ColumnGroup>& groups, const std::vector<ColourRun>& runs,
                       float leastHeight, std::vector<Vertex2D>& quads) {
  if (leastHeight == 0.0f) {
    thread_local std::vector<Stretch> stretches;
    stretches.clear();
    for (const ColumnGroup& group : groups)
      stretches.push_back({static_cast<float>(group.x0), static_cast<float>(group.x1), runs.data() + group.first,
                           group.count});
    SlabRectangles(stretches, quads);
    return;
  }
  // Runs grown to a window row may overlap: one rectangle per run, in order.
  for (const ColumnGroup& group : groups)
    for (size_t i = group.first; i < group.first + group.count; ++i) {
      const RowSpan rows = Tall(runs[i].rows, leastHeight);
      AddRectangle(quads, static_cast<float>(group.x0), rows.from, static_cast<float>(group.x1), rows.to,
                   runs[i].color);
    }
}

// On a narrower window several groups meet in one window pixel column.
// Each group keeps at least one window column: it covers the columns whose
// centres lie within it once it is made a window column wide at least.
// What each window column shows is worked out here, the groups painted
// over one another in their order, and neighbouring window columns that
// show the same become one rectangle per run: as many rectangles as the
// window has columns at most, not as many as the back buffer.
void RectanglesByWindowColumn(const std::vector<ColumnGroup>& groups, const std::vector<ColourRun>& runs,
                              float scaleX, float leastHeight, std::vector<Vertex2D>& quads) {
  if (groups.empty()) return;
  const auto windowColumns = [&](const ColumnGroup& group) {
    auto l = static_cast<float>(group.x0), r = static_cast<float>(group.x1);
    Widen(l, r, 1.0f / scaleX);
    return std::pair{static_cast<int>(std::ceil(l * scaleX - 0.5f)), static_cast<int>(std::ceil(r * scaleX - 0.5f))};
  };
  int firstColumn = windowColumns(groups.front()).first, pastColumn = firstColumn;
  for (const ColumnGroup& group : groups) {
    const auto [from, past] = windowColumns(group);
    firstColumn = std::min(firstColumn, from);
    pastColumn = std::max(pastColumn, past);
  }
  thread_local std::vector<std::vector<ColourRun>> shown;
  if (shown.size() < static_cast<size_t>(pastColumn - firstColumn)) shown.resize(pastColumn - firstColumn);
  for (int c = firstColumn; c < pastColumn; ++c) shown[c - firstColumn].clear();
  for (const ColumnGroup& group : groups) {
    const auto [from, past] = windowColumns(group);
    for (size_t i = group.first; i < group.first + group.count; ++i) {
      const RowSpan rows = Tall(runs[i].rows, leastHeight);
      for (int c = from; c < past; ++c) PaintRun(shown[c - firstColumn], rows, runs[i].color);
    }
  }
  const auto edge = [&](int column) { return static_cast<float>(column) / scaleX; };
  thread_local std::vector<Stretch> stretches;
  stretches.clear();
  int start = firstColumn;
  for (int c = firstColumn + 1; c <= pastColumn; ++c) {
    const std::vector<ColourRun>& runsShown = shown[start - firstColumn];
    if (c < pastColumn && shown[c - firstColumn] == runsShown) continue;
    stretches.push_back({edge(start), edge(c), runsShown.data(), runsShown.size()});
    start = c;
  }
  SlabRectangles(stretches, quads);
}

}  // namespace

bool ColumnSpanRectangles(const ColumnSpan* spans, int count, float width, Vec2 scale, std::vector<Vertex2D>& quads) {
  // An odd width w covers the pixels within (w - 1) / 2 columns of the
  // segment wholly: with antialiasing the fade reaches zero one pixel out.
  // See-through colours blend with what lies below, so they are taken
  // only where no pixel is covered twice.
  if (count < 1 || !Whole(width) || static_cast<int>(width) % 2 != 1) return false;
  const int spread = (static_cast<int>(width) - 1) / 2;
  bool seeThrough = false;
  // The segments of one column lie together: columns[k] is where column
  // k's begin, the last entry the end of all.
  thread_local std::vector<int> columns;
  columns.clear();
  for (int i = 0; i < count; ++i) {
    const ColumnSpan& span = spans[i];
    if (!Whole(span.x) || !Whole(span.y0) || !Whole(span.y1)) return false;
    seeThrough = seeThrough || (span.color >> 24) != 0xFFu;
    if (i > 0 && span.x < spans[i - 1].x) return false;
    if (i == 0 || span.x != spans[i - 1].x) columns.push_back(i);
  }
  if (seeThrough && spread > 0) return false;
  columns.push_back(count);
  const auto columnX = [&](size_t k) { return static_cast<int>(spans[columns[k]].x); };
  const size_t columnCount = columns.size() - 1;

  // Each pixel column shows what the segments within reach paint over one
  // another in their order; neighbouring pixel columns that show the same
  // runs make one group.
  thread_local std::vector<ColumnGroup> groups;
  thread_local std::vector<ColourRun> groupRuns, runs, previous;
  groups.clear();
  groupRuns.clear();
  previous.clear();
  int groupStart = columnX(0) - spread;
  size_t first = 0, past = 0;  // the columns within reach of pixel column p
  for (int p = columnX(0) - spread; p <= columnX(columnCount - 1) + spread + 1; ++p) {
    while (first < columnCount && columnX(first) < p - spread) ++first;
    while (past < columnCount && columnX(past) <= p + spread) ++past;
    runs.clear();
    for (size_t k = first; k < past; ++k)
      for (int i = columns[k]; i < columns[k + 1]; ++i)
        if (PaintRun(runs, SpanOf(spans[i].y0, spans[i].y1), spans[i].color) && seeThrough) return false;
    if (runs == previous) continue;
    if (!previous.empty()) {
      groups.push_back({groupStart, p, groupRuns.size(), previous.size()});
      groupRuns.insert(groupRuns.end(), previous.begin(), previous.end());
    }
    groupStart = p;
    std::swap(runs, previous);
  }

  const float leastHeight = scale.y < 1.0f ? 1.0f / scale.y : 0.0f;
  if (scale.x < 1.0f)
    RectanglesByWindowColumn(groups, groupRuns, scale.x, leastHeight, quads);
  else
    RectanglesByGroup(groups, groupRuns, leastHeight, quads);
  return true;
}

}  // namespace platform::gfx
