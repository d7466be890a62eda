// The registry of what the screenshot tool can render. To add a window or
// page, add one entry to the table in Pages.cpp: its name, one line saying
// what it shows, a function that builds the widget over the fixture, and
// optionally one that puts the fixture in a state after the widget is shown
// (views that restart their test on appearing need this).
#pragma once

#include "Fixture.h"

#include <QWidget>

#include <functional>
#include <vector>

struct Shot {
  const char* name;
  const char* description;
  std::function<QWidget*(Fixture&)> make;
  std::function<void(Fixture&, QWidget*)> afterShow;  // may be empty
};

const std::vector<Shot>& shots();
