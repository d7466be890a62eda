// KeyboardBlock: the keyboard card of the Overview page — a heading line with
// the title "Keyboard" and two segmented pickers (which keyboard, how to
// colour it) above the Keyboard drawing of the period's key presses.
//
// The pickers read and write the defaults keys "keyboardLayout" and
// "keyboardMode" as raw values; a stored text naming no case reads as the
// default. The card follows every change of those keys, wherever it is made
// (the Settings page writes "keyboardLayout" too). Main thread only.
#pragma once

#include "keyboard/HeatMapGeometry.h"

#include <QWidget>

class Keyboard;
class LiveKeys;
class SegmentedPicker;
class TextLine;
namespace platform {
class Defaults;
}

class KeyboardBlock : public QWidget {
 public:
  KeyboardBlock(platform::Defaults& defaults, LiveKeys& live, QWidget* parent = nullptr);

  // The period's presses per key code (the `keys` of its total Day).
  void setCounts(const heatmap::KeyCounts& counts);

  Keyboard* keyboard() const { return keyboard_; }
  SegmentedPicker* layoutPicker() const { return layoutPicker_; }
  SegmentedPicker* modePicker() const { return modePicker_; }

 private:
  void readSettings();

  platform::Defaults& defaults_;
  TextLine* title_;
  SegmentedPicker* layoutPicker_;
  SegmentedPicker* modePicker_;
  Keyboard* keyboard_;
};
