// Toggle: an on/off switch — a checkable button drawn as a rounded track with
// a knob, filled with the accent colour while on. Clicking flips it and emits
// `toggled` / `clicked` like any checkable button; setChecked from code
// emits `toggled` only.
#pragma once

#include <QAbstractButton>

class Toggle : public QAbstractButton {
 public:
  explicit Toggle(QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

  static constexpr int kWidth = 32;
  static constexpr int kHeight = 18;

 protected:
  void paintEvent(QPaintEvent*) override;
};
