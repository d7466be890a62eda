// Cards: the two presentation widgets that give the dashboard pages their
// common look. The caller formats every text; the cards only lay them out.
//
// Block: a titled section around any content widget. Heading line: the title
// (headline font) at the leading edge and, when present, the detail (callout
// font, secondary colour, equal digits, one line, elided when longer than the
// room left beside the title) at the trailing edge, both on one baseline; the content
// starts 12 px below. No background, border or padding of its own.
//
// Stat: one statistic tile: label (subheadline, secondary), value (26 px
// medium, equal digits, one line; shrunk to as little as 0.6 of its size before it is
// elided) and note (caption, tertiary, one line). Without a note the note
// line shows a single space, so tiles with and without notes are equally
// high. A tile takes the width it is offered; tiles in a row share it. It
// lies on the window's plain background, which its lines paint themselves.
#pragma once

#include <QFontMetricsF>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <optional>

class TextLine;

// A 1 px line in the text colour at 12% opacity between neighbours: a
// vertical one (fixed width) between tiles in a row, a horizontal one (fixed
// height) between rows of a list.
QFrame* divider(Qt::Orientation orientation, QWidget* parent);

// The texts of a block's heading line `width` wide: the title at x 0 (elided
// only when it alone is too wide), the detail elided into the room the title
// leaves (8 px apart) and ending at the trailing edge; no detail without room.
// The detail is measured and drawn with equal digits (EqualDigits.h).
struct HeadingLine {
  QString title;
  QString detail;
  double detailX = 0;
};
HeadingLine headingLine(const QString& title, const std::optional<QString>& detail,
                        double width, const QFontMetricsF& titleMetrics,
                        const QFont& detailFont);

class Block : public QWidget {
 public:
  // Takes ownership of `content`.
  Block(const QString& title, QWidget* content, QWidget* parent = nullptr);

  // Each setter repaints the heading only when its text differs.
  void setTitle(const QString& title);
  void setDetail(const std::optional<QString>& detail);
  const std::optional<QString>& detail() const { return detail_; }
  QString title() const { return title_; }
  QWidget* content() const { return content_; }

  static constexpr int kSpacing = 12;  // between heading and content

 private:
  class Heading;
  QString title_;
  std::optional<QString> detail_;
  Heading* heading_;
  QWidget* content_;
};

class Stat : public QWidget {
 public:
  explicit Stat(const QString& label, QWidget* parent = nullptr);

  // Each setter repaints only when its text differs.
  void setValue(const QString& value);
  void setNote(const std::optional<QString>& note);

  QString label() const;
  QString value() const;
  QString noteText() const;  // " " when there is no note
  // The scale the value is drawn at in the current width (0.6 … 1).
  double valueScale() const;

  static constexpr double kMinValueScale = 0.6;

 private:
  TextLine* label_;
  TextLine* value_;
  TextLine* note_;
};
