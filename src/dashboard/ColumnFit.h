// ColumnFit: a column of numbers that shows every one of them whole.
//
// The column is as wide as its widest text at the given font, but never
// narrower than the width the design gives it nor wider than the room the
// row can spare. Where even that room is too narrow, the font shrinks a whole
// pixel at a time until the widest text fits. Texts are never cut. Texts
// are measured as drawn, with equal digits (EqualDigits.h). Widths are in
// pixels; no widget is involved, only font measuring.
#pragma once

#include <QFont>
#include <QStringList>

struct FittedColumn {
  double width = 0;  // the column's box
  QFont font;        // what every text of the column is drawn with
};

// `given`: the design's width; `most`: the widest the row allows (a `most`
// under `given` leaves the column at `given`).
FittedColumn fitColumn(const QFont& font, const QStringList& texts, double given, double most);
