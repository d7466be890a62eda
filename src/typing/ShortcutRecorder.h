// ShortcutRecorder: the control that shows, records and removes the global
// hot key. A chip shows the current shortcut ("record shortcut" without
// one); a click on it starts recording ("press keys…", accent border), and
// the next key press that holds Control, Option or Command becomes the new
// shortcut. While recording, every key press of the application comes here
// first and is swallowed: Escape cancels, Delete (Backspace) removes the
// shortcut, a press without Control, Option or Command beeps and recording
// goes on. Modifier keys pressed alone are swallowed without a beep, as
// they are not key presses of their own. The hot key is unregistered while
// recording, so the current combination can be pressed without opening the
// panel, and registered again when recording ends — also when the control
// is hidden or destroyed. Beside the chip, while a shortcut is set and
// nothing is recorded, a remove button ("Remove shortcut"), and after it,
// while the desktop refuses the shortcut, the note "Not active: already in
// use", so that the user records another.
// Main thread only.
#pragma once

#include <QWidget>

class HotKey;
class QAbstractButton;
class QKeyEvent;
class QLabel;

class ShortcutRecorder : public QWidget {
  Q_OBJECT
 public:
  explicit ShortcutRecorder(HotKey& hk, QWidget* parent = nullptr);
  ~ShortcutRecorder() override;

  bool recording() const { return recording_; }
  // The chip's action: stop() while recording, else start().
  void toggle();
  void start();
  // Ends recording and registers the hot key again; nothing when idle.
  void stop();
  // One key-down while recording; always swallowed.
  void handle(const QKeyEvent& event);

  // What is on screen, for tests.
  QString chipText() const;
  bool removeShown() const;
  // The note's text while it is shown, else empty.
  QString noteShown() const;
  QAbstractButton* chip() const;
  QAbstractButton* removeButton() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* e) override;

 private:
  class Chip;
  class RemoveButton;

  void refresh();

  HotKey& hk_;
  bool recording_ = false;
  bool monitoring_ = false;  // the application-wide key filter is installed
  Chip* chip_;
  RemoveButton* remove_;
  QLabel* note_;
};
