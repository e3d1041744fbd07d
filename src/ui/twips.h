#pragma once

#include <QRect>

namespace ui {

// Window layouts are drawn up in twips: 1440 to the inch, 15 to a pixel at
// 96 dots per inch. Other screens scale the whole window (device pixel ratio).
constexpr int twipsPerPixel = 15;

constexpr int px(int twips) { return (twips + twipsPerPixel / 2) / twipsPerPixel; }
constexpr int twips(int pixels) { return pixels * twipsPerPixel; }

inline QRect twipsRect(int x, int y, int width, int height) { return {px(x), px(y), px(width), px(height)}; }

} // namespace ui
