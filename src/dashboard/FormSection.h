// FormSection: one section of a grouped settings form — a heading above a
// rounded panel of rows, each a label at the leading edge and its control at
// the trailing edge, rows parted by thin lines, and an optional footer text
// below the panel.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class FormSection : public QWidget {
 public:
  FormSection(const QString& heading, const QString& footer = QString(),
              QWidget* parent = nullptr);

  // Adds a row labelled `label` holding `control` (taken over).
  void addRow(const QString& label, QWidget* control);
  // Enables or disables the row of `control` as a whole: a disabled row's
  // label is dimmed along with its control.
  void setRowEnabled(QWidget* control, bool enabled);

  QString heading() const;
  QString footer() const;
  // The row labels, top to bottom.
  QStringList rowLabels() const;
  // The label of row `i`, for tests.
  QLabel* rowLabel(int i) const { return labelWidgets_.at(i); }

  static constexpr int kRowHeight = 38;

 private:
  QLabel* heading_;
  QLabel* footer_ = nullptr;
  QWidget* panel_;
  QVBoxLayout* rows_;
  QStringList labels_;
  QList<QLabel*> labelWidgets_;
};
