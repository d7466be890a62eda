// TextLine: one line of text in one font and colour, the building stone of
// the dashboard's labels. A text wider than the widget is first drawn smaller
// (down to `minScale` of its size, 1.0 = never shrink) and then cut short at
// the end with an ellipsis; it never wraps and never asks for more width than
// it is given (minimum width 0), so a long text cannot push its neighbours.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// The scale at which a text of natural width `textWidth` is drawn in
// `available` width: 1 when it fits, else available / textWidth but at least
// `minScale` (what is still too wide is then elided).
double fitScale(double textWidth, double available, double minScale);

class TextLine : public QWidget {
 public:
  TextLine(const QFont& font, const QColor& color, QWidget* parent = nullptr);

  // Repaints only when the text differs.
  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setColor(const QColor& color);
  void setAlignment(Qt::Alignment alignment);  // horizontal part only
  void setMinScale(double minScale);
  // Digits all as wide as the widest (EqualDigits.h); off by default.
  void setEqualDigits(bool on);
  // For a line on a plain background of its palette's window colour: it
  // paints that background itself, so a new text repaints this widget alone
  // and none of the widgets behind it. Off by default.
  void setOpaque(bool on);
  // The scale the current text is drawn at in the current width.
  double drawnScale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void measure();

  QString text_;
  double advance_ = 0;  // the text's natural width in the current font
  QColor color_;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  double minScale_ = 1.0;
  bool equalDigits_ = false;
};
