// The floor that any Qt Widgets program pays: one window with one line edit. Start-up time and
// memory of Mirnavo are measured against this.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLineEdit("0"));
  window.show();
  return application.exec();
}
