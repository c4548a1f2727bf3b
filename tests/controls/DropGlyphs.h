#pragma once
// Test support: the drop button's two glyphs, rows from the top: X black (palette index 0), a
// dot olive (index 3).

#include <string>
#include <vector>

inline const std::vector<std::string> DropDown = {
    ".........", ".XXXXXXX.", "..XXXXX..", "...XXX...",
    "....X....", ".........", ".XXXXXXX.", ".........",
};
inline const std::vector<std::string> DropLeft = {
    ".........", ".X....X..", ".XX...X..", ".XXX..X..", ".XXXX.X..",
    ".XXX..X..", ".XX...X..", ".X....X..", ".........",
};
