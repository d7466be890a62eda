// Label: the plain text labels of the typing views, in one font and one text
// colour. The label belongs to parent (none if null).
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

QLabel* label(const QString& text, const QFont& font, const QColor& color,
              QWidget* parent = nullptr);
// The same for a figure: one line whose digits all take one width
// (EqualDigits.h), so a changing number keeps its place.
QLabel* numberLabel(const QString& text, const QFont& font, const QColor& color,
                    QWidget* parent = nullptr);
