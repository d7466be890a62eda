// velquist_textentry: a plain text-entry window titled "Text Entry", the
// "other application" of the end-to-end tests. Everything typed into it is
// written to the file named by its argument after every change, so a test
// can check that Velquist only listened and the application got every key.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString out = QFile::decodeName(argv[1]);

  QPlainTextEdit edit;
  edit.setWindowTitle(QStringLiteral("Text Entry"));
  edit.resize(400, 200);
  edit.move(40, 400);
  QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(edit.toPlainText().toUtf8());
    f.commit();
  });
  edit.show();
  return QApplication::exec();
}
