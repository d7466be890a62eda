// BenchDashboard: the dashboard window over a TempStore, shown offscreen on
// `page` at `size`. With a history, "today" is the day after it.
#pragma once

#include "TempStore.h"

#include "dashboard/ContentView.h"
#include "store/Scope.h"

#include <QApplication>
#include <QSize>

#include <benchmark/benchmark.h>

#include <memory>

struct BenchDashboard : bench::TempStore {
  // Creates the offscreen application on first use, then a window that is
  // never destroyed: windows torn down by exit handlers would outlive Qt's
  // thread-local state.
  static BenchDashboard& make(bool withHistory, Page page, QSize size);

  // Times key presses with the period set to all time, the one whose sums
  // grow with the history: the store counts each key, the page showing (a
  // `PageView`) refreshes once, as its frame timer does after a burst, and
  // the window repaints what changed.
  template <class PageView>
  void keyPresses(benchmark::State& state) {
    view->setScope(Scope::of(Scope::Kind::all));
    PageView& page = *dynamic_cast<PageView*>(view->currentPage());
    page.refresh();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
      typeOneKey(i);
      page.refresh();
      QApplication::processEvents();
    }
  }

  // Typing at 80 words a minute: a key press every 0.15 s, a word every 5.
  // `i` is the place in the typed text.
  void typeOneKey(int& i);

  std::unique_ptr<ContentView> view;

 private:
  BenchDashboard(bool withHistory, Page page, QSize size);
};
