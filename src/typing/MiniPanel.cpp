#include "typing/MiniPanel.h"

#include "typing/MiniTest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

MiniPanel::MiniPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(static_cast<int>(miniplace::kWidth), static_cast<int>(miniplace::kHeight));
  setWindowTitle(QStringLiteral("Mini Test"));
  showOnAllDesktops();
}

void MiniPanel::setContent(QWidget* content) {
  delete content_;
  content_ = content;
  content->setParent(this);
  content->move(0, 0);
  content->show();
}

void MiniPanel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Hiding the panel takes the focus away too; that is no loss to report
  // (the widget is already marked hidden while the window goes).
  if (e->type() == QEvent::ActivationChange && !isActiveWindow() && !isHidden())
    emit resignedKey();
}

// The EWMH desktop "all" (0xFFFFFFFF), set before the window is first mapped
// so the window manager reads it at once.
void MiniPanel::showOnAllDesktops() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  const char name[] = "_NET_WM_DESKTOP";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
  if (!atom) return;
  const uint32_t all = 0xFFFFFFFF;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), atom->atom,
                      XCB_ATOM_CARDINAL, 32, 1, &all);
  xcb_flush(c);
  std::free(atom);
}
