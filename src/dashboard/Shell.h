// Shell texts: what the dashboard's sidebar, window title, status footer and
// period picker show, as plain functions of the store's state.
#pragma once

#include "store/Scope.h"

#include <QString>

#include <array>
#include <vector>

// The pages in sidebar order.
inline constexpr std::array<Page, 4> kPages = {Page::overview, Page::analytics,
                                               Page::speed, Page::settings};

// "Overview", "Analytics", "Speed Test", "Settings".
QString pageTitle(Page page);
// Whether the page shows the period picker (Overview and Analytics).
bool pageHasPeriod(Page page);

// The period picker's options: today, yesterday, week, month, year, all, and
// the current scope as a seventh option when it is a day scope.
std::vector<Scope> periodOptions(const Scope& current);
// A segment's text: the base text ("today", …, "all time", or a day scope's
// key) capitalized: Today, Yesterday, Week, Month, Year, All Time, 2025-01-31.
QString periodLabel(const Scope& scope);
// The first letter of every word in upper case, the rest in lower case.
QString capitalized(const QString& text);

// The live speed of the footer: cut toward zero, plain digits (63.9 → "63").
QString liveSpeedText(double wpm);
// "wpm now", or "wpm now · paused" while counting is paused.
QString speedCaption(bool paused);
