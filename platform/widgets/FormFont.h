#pragma once
// The font the project's forms are laid out with, so that a control placed on any of them
// (the main window, the gallery) measures and draws the same.

#include <QFont>

namespace nerilo {

// DejaVu Sans, 11 pixels high: the classic 8-point dialog font at 96 pixels per inch.
QFont FormFont();

} // namespace nerilo
