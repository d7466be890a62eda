// ContentView: the dashboard window's content. A sidebar lists the four pages
// (the selection is the store's `page`, so the tray menu can choose a page
// before it opens the window) above a status footer: the permission button
// while the keyboard cannot be read, the live speed and its caption. The
// detail column shows the selected page under its title, with the "Period"
// picker beside the title on the Overview and Analytics pages.
// While the window is closed or minimised nothing here follows the live
// speed; the footer reads it again when the window is shown.
//
// The shell owns the period (`scope`, initially today): the Overview reads
// it, the Analytics page reads and writes it (a calendar day becomes a day
// scope, shown as a seventh segment). It is kept across page changes and not
// persisted. A page is built anew each time it is shown, by the factory
// installed for it; the Overview and Analytics pages are built in, and a
// page without a factory shows only its title.
#pragma once

#include "store/Scope.h"

#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QLabel;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class LiveKeys;
class SegmentedPicker;
class Store;
class TextLine;
namespace platform {
class Defaults;
}

// Opens the place where the keyboard permission is granted, then retries the
// event tap (Store::startTap()) whatever the user did there.
void openInputMonitoringSettings(Store& store, QWidget* parent);

class ContentView : public QWidget {
  Q_OBJECT
 public:
  // Builds a page's widget; the page may read and change the shell's scope.
  using PageFactory = std::function<QWidget*(ContentView& shell)>;

  // `defaults` holds the view settings (the keyboard card's, the Settings
  // page's); `live` the keys held down now.
  ContentView(Store& store, platform::Defaults& defaults, LiveKeys& live,
              QWidget* parent = nullptr);

  Store& store() const { return store_; }
  platform::Defaults& defaults() const { return defaults_; }
  LiveKeys& liveKeys() const { return live_; }
  const Scope& scope() const { return scope_; }
  // Emits scopeChanged when the scope differs.
  void setScope(const Scope& scope);

  // Installs the builder of a page; rebuilds the page when it is shown.
  void setPageFactory(Page page, PageFactory factory);

  // Parts, for tests.
  QListWidget* sidebar() const { return list_; }
  QAbstractButton* permissionButton() const { return permission_; }
  TextLine* speedText() const { return speed_; }
  TextLine* speedCaption() const { return caption_; }
  SegmentedPicker* periodPicker() const { return picker_; }
  QLabel* titleLabel() const { return title_; }
  // The page widget shown now (built by its factory).
  QWidget* currentPage() const { return page_; }
  // The widget that frames the page (padding, width limit, scrolling).
  QWidget* pageFrame() const { return frame_; }

  static constexpr int kOverviewMaxWidth = 1100;
  static constexpr int kScrollPageMaxWidth = 980;
  static constexpr int kPagePadding = 28;

 signals:
  void scopeChanged();

 protected:
  // The window shows the page's title, also when the view is placed in a
  // window after it was built.
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* buildSidebar();
  QWidget* buildPage(Page page);
  void showPage();
  void syncSelection();
  void updateFooter();
  void updatePicker();

  Store& store_;
  platform::Defaults& defaults_;
  LiveKeys& live_;
  Scope scope_ = Scope::of(Scope::Kind::today);
  std::map<Page, PageFactory> factories_;
  Page shown_ = Page::overview;
  QListWidget* list_ = nullptr;
  QWidget* permissionRow_ = nullptr;
  QAbstractButton* permission_ = nullptr;
  TextLine* speed_ = nullptr;
  TextLine* caption_ = nullptr;
  QLabel* title_ = nullptr;
  SegmentedPicker* picker_ = nullptr;
  QVBoxLayout* detail_ = nullptr;
  QWidget* frame_ = nullptr;
  QWidget* page_ = nullptr;
};
