// The Analytics page's shots: the dashboard on a store of its own with
// fifteen months of typing (the fixture's fourteen days give a single month
// point), showing a period, optionally with every chart's selection made as
// the pointer would make it.
#pragma once

#include "Fixture.h"

#include "store/Scope.h"

#include <QWidget>

QWidget* analyticsDashboard(Fixture& f, const Scope& scope);
// Points at a day (or month) on both time charts, at Wednesday, at the most
// used key and at a calendar day.
void pointAtAnalytics(QWidget* dashboard);
