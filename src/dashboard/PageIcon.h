// PageIcon: the sidebar's small symbol of each dashboard page, drawn with
// lines so it needs no icon theme: a keyboard (Overview), bars (Analytics), a
// speedometer (Speed Test) and a gear (Settings).
#pragma once

#include "store/Scope.h"

#include <QColor>
#include <QIcon>

QIcon pageIcon(Page page, const QColor& color, int size = 16);
