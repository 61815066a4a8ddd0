#pragma once

#include <array>

// The board's geometry and the numbers of a match. Tables are indexed from 1,
// as the game counts cells, rows and carrots; element 0 is never used.
namespace game {

inline constexpr int kRows = 4;
inline constexpr int kColumns = 6;
inline constexpr int kCells = kRows * kColumns;
inline constexpr int kCarrots = 6;
inline constexpr float kEndOfMatch = 6.0f; // carrot reveals that end a match

// The hidden picture sources: carrot j takes its sprout from image 24 + j and
// its carrot from image 30 + j; image 44 holds no picture at all.
inline constexpr int kSproutSources = 24;
inline constexpr int kCarrotSources = 30;
inline constexpr int kBlankSource = 44;

template <int N> using Table = std::array<float, N + 1>;

// Cell k = 6 * (row - 1) + column.
constexpr int rowOf(int k) { return (k - 1) / kColumns + 1; }
constexpr int columnOf(int k) { return (k - 1) % kColumns + 1; }
constexpr int cellAt(int row, int column) { return kColumns * (row - 1) + column; }

} // namespace game
