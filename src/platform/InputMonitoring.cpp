#include "platform/InputMonitoring.h"

#include "platform/SystemEventTap.h"

#include <QMessageBox>

namespace platform {

QString inputMonitoringInstructions() {
  return QStringLiteral(
             "Velquist reads the keyboard from the input devices, which only "
             "members of the \u201Cinput\u201D group may open.\n\n"
             "To allow it, run this command in a terminal:\n\n    %1\n\n"
             "then log out and log in again.")
      .arg(kJoinInputGroupCommand);
}

bool keyboardReadThroughX11() { return SystemEventTap::isX11Session(); }

void openInputMonitoringSettings(QWidget* parent, std::function<void()> then) {
  if (keyboardReadThroughX11()) {
    if (then) then();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Information,
                              QStringLiteral("Allow Input Monitoring"),
                              inputMonitoringInstructions(), QMessageBox::Ok,
                              parent);
  box->setObjectName(QStringLiteral("inputMonitoringDialog"));
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [then = std::move(then)] {
    if (then) then();
  });
  box->open();
}

}  // namespace platform
