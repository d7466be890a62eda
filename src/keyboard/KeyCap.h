// KeyCap: one key drawn by the heat map, placed in key units (one unit is the
// width of a letter key; y grows downwards). A cap is identified by its code;
// within one layout every code occurs once.
#pragma once

#include "store/Day.h"

#include <QString>

struct KeyCap {
  KeyCode code = 0;  // virtual key code (macOS numbering)
  QString label;     // text on the cap; empty for the space bar
  double x = 0;      // left edge from the layout's left edge
  double y = 0;      // top edge from the layout's top edge
  double w = 1;
  double h = 1;

  double right() const { return x + w; }
  double bottom() const { return y + h; }
};
