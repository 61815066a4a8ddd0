#pragma once

// The board's geometry and the controls it is made of, below the rules so
// that the layout and the speech can place and name cells without them.
// Cells, rows, columns and carrots are counted from 1, as the game counts.
namespace ui {

inline constexpr int kRows = 4;
inline constexpr int kColumns = 6;
inline constexpr int kCells = kRows * kColumns;
inline constexpr int kCarrots = 6;

// The hidden picture sources: carrot j takes its sprout from image 24 + j and
// its carrot from image 30 + j; image 44 holds no picture at all.
inline constexpr int kSproutSources = 24;
inline constexpr int kCarrotSources = 30;
inline constexpr int kBlankSource = 44;

// Cell k = 6 * (row - 1) + column.
constexpr int rowOf(int k) { return (k - 1) / kColumns + 1; }
constexpr int columnOf(int k) { return (k - 1) % kColumns + 1; }
constexpr int cellAt(int row, int column) { return kColumns * (row - 1) + column; }

} // namespace ui
