// SettingsPage: the dashboard's Settings page, one scrolling form in four
// sections that edits every setting where it lives:
//   "Mini Test": automatic opening and its speed (the mini test controller),
//     the global hot key (ShortcutRecorder), the mini test's length (its own
//     test instance) and a button that opens the panel;
//   "Menu Bar": what the tray item shows and how often its word count is
//     refreshed (the store);
//   "General": tracking, launch at login, the heat map's keyboard layout
//     (the defaults key "keyboardLayout", shared live with the keyboard card)
//     and the keyboard permission;
//   "Data": clearing the speed-test results and resetting the statistics,
//     each after a confirmation dialog.
//
// Every control shows its owner's current value and follows its change
// signal; choosing an entry assigns it to the owner, which stores it. A
// stored value that is not among a picker's entries shows no entry chosen
// and is kept until the user picks one. Disabled pickers keep their values.
// Main thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class FormSection;
class HotKey;
class MiniTest;
class QAbstractButton;
class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class ShortcutRecorder;
class Store;
class TypingTest;
namespace platform {
class Defaults;
}

class SettingsPage : public QWidget {
 public:
  // `shared` is the test window's instance (it holds the whole result list);
  // `defaults` keeps the keyboard layout and the result list.
  SettingsPage(Store& store, MiniTest& mini, TypingTest& shared, HotKey& hk,
               platform::Defaults& defaults, QWidget* parent = nullptr);

  // Removes the stored result list and empties the results of both test
  // instances; their last results stay.
  void clearResults();

  // Opens the confirmation dialogs (the Data section's buttons do).
  void confirmClear();
  void confirmReset();
  // The confirmation shown now, or nullptr.
  QMessageBox* confirmation() const { return dialog_; }

  // Parts, for tests.
  FormSection* section(int i) const { return sections_[i]; }
  QAbstractButton* autoOpenToggle() const { return autoOpen_; }
  QComboBox* thresholdPicker() const { return threshold_; }
  ShortcutRecorder* recorder() const { return recorder_; }
  QComboBox* lengthPicker() const { return length_; }
  QPushButton* previewButton() const { return preview_; }
  QComboBox* showPicker() const { return show_; }
  QComboBox* refreshPicker() const { return refresh_; }
  QAbstractButton* trackToggle() const { return track_; }
  QAbstractButton* loginToggle() const { return login_; }
  QComboBox* layoutPicker() const { return layout_; }
  QLabel* allowedText() const { return allowed_; }
  QPushButton* permissionButton() const { return permission_; }
  QPushButton* clearButton() const { return clear_; }
  QPushButton* resetButton() const { return reset_; }

  static constexpr double kPreviewGrace = 0.2;

 private:
  void refreshMini();
  void refreshMenuBar();
  void refreshGeneral();
  void refreshData();
  void ask(const QString& title, const QString& message, const QString& action,
           std::function<void()> onConfirm);

  Store& store_;
  MiniTest& mini_;
  TypingTest& shared_;
  HotKey& hk_;
  platform::Defaults& defaults_;

  FormSection* sections_[4] = {};
  QAbstractButton* autoOpen_;
  QComboBox* threshold_;
  ShortcutRecorder* recorder_;
  QComboBox* length_;
  QPushButton* preview_;
  QComboBox* show_;
  QComboBox* refresh_;
  QAbstractButton* track_;
  QAbstractButton* login_;
  QComboBox* layout_;
  QLabel* allowed_;
  QPushButton* permission_;
  QWidget* permissionCell_;
  QPushButton* clear_;
  QPushButton* reset_;
  QMessageBox* dialog_ = nullptr;
};
