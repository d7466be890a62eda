// SegmentedPicker: a row of joined segments of which exactly one is chosen,
// like a segmented control. Clicking a segment chooses it and reports its
// index through the choice handler; setting the segments or the current index
// from code reports nothing.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class SegmentedPicker : public QWidget {
 public:
  explicit SegmentedPicker(QWidget* parent = nullptr);

  // Relays out only when the labels differ. The current index is kept when it
  // is still valid, else none (-1) is chosen.
  void setSegments(const QStringList& labels);
  const QStringList& segments() const { return labels_; }
  void setCurrentIndex(int index);
  int currentIndex() const { return current_; }
  void setChoiceHandler(std::function<void(int)> handler);

  // The segment's rectangle, in widget coordinates.
  QRectF segmentRect(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  double segmentWidth(int index) const;

  QStringList labels_;
  int current_ = -1;
  std::function<void(int)> onChoice_;
};
