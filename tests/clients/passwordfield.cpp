// velquist_passwordfield: a Qt window titled "Password Field" with a plain
// line edit and a password line edit (password echo mode), the application
// of the password-field tests. Each line on its standard input, "plain" or
// "password", gives that field the keyboard focus.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Password Field"));
  auto* plain = new QLineEdit(&window);
  auto* password = new QLineEdit(&window);
  password->setEchoMode(QLineEdit::Password);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(plain);
  layout->addWidget(password);
  window.show();
  window.activateWindow();
  plain->setFocus();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[64];
    const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
      app.quit();
      return;
    }
    line[n] = 0;
    window.activateWindow();
    (qstrncmp(line, "password", 8) == 0 ? password : plain)->setFocus();
  });
  return QApplication::exec();
}
