#pragma once

#include "ui/board.h"

#include <array>

// The numbers of a match on the board the layout draws. Tables are indexed
// from 1, as the game counts cells, rows and carrots; element 0 is never used.
namespace game {

using ui::cellAt;
using ui::columnOf;
using ui::kBlankSource;
using ui::kCarrots;
using ui::kCarrotSources;
using ui::kCells;
using ui::kColumns;
using ui::kRows;
using ui::kSproutSources;
using ui::rowOf;

inline constexpr int kEndOfMatch = 6; // carrot reveals that end a match

template <int N> using Table = std::array<float, N + 1>;

} // namespace game
