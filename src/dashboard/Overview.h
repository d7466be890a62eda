// Overview: the dashboard's first page. For its period it shows the four
// statistic tiles (with yesterday's comparison when the period is today), the
// keyboard card, the six most frequent words and the presses by hour.
//
// The page reads the store on a store change at most once per frame: a
// change only asks the shared frame clock for the next frame (the keyboard
// animates on the same frames, so both are painted in one pass), so a burst
// of key-downs costs one refresh. A refresh touches only the parts whose data
// changed (the word ranking is redone only when the period's words can have
// changed) and keeps no copy of the period's aggregate afterwards, so the
// store can keep updating its own sums in place. While the page is off
// screen (the window closed or minimised) store changes only mark it stale;
// it catches up when it is shown again.
#pragma once

#include "dashboard/RankedWords.h"
#include "platform/FrameClock.h"
#include "store/Scope.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class Block;
class HourChart;
class KeyboardBlock;
class LiveKeys;
class Stat;
class Store;
class Words;
namespace platform {
class Defaults;
}

class Overview : public QWidget {
 public:
  // `defaults` holds the keyboard card's settings; `live` the keys down now.
  Overview(Store& store, platform::Defaults& defaults, LiveKeys& live,
           const Scope& scope, QWidget* parent = nullptr);

  // Shows another period; refreshes at once.
  void setScope(const Scope& scope);
  const Scope& scope() const { return scope_; }

  // Reads the store and updates what changed. Runs at the next frame;
  // public so tests and benchmarks can drive it without waiting.
  void refresh();
  bool refreshPending() const;

  // The hour selected on the chart (may lie outside 0…23).
  void setHour(std::optional<int> hour);
  std::optional<int> hour() const { return hour_; }

  Stat* tile(int i) const { return tiles_[size_t(i)]; }
  KeyboardBlock* keyboard() const { return keyboard_; }
  Words* words() const { return words_; }
  Block* hourBlock() const { return hourBlock_; }
  HourChart* hourChart() const { return chart_; }

  static constexpr int kFrameMs = platform::FrameClock::kFrameMs;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void scheduleRefresh();

  Store& store_;
  Scope scope_;
  std::optional<int> hour_;
  std::array<Stat*, 4> tiles_{};
  KeyboardBlock* keyboard_;
  Words* words_;
  HourChart* chart_;
  Block* hourBlock_;
  bool stale_ = false;
  std::vector<int64_t> hours_ = std::vector<int64_t>(24, 0);
  // What the word ranking was last computed from.
  struct WordsSource {
    Scope scope;
    QString today;
    int64_t wordCount = -1;
    bool operator==(const WordsSource&) const = default;
  };
  std::optional<WordsSource> wordsSource_;
};
