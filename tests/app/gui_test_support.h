#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

// Watches for error boxes while a test acts: records each one that appears, lets the test look
// at the program while it is shown, then presses its OK button, as a user would.
class BoxCloser : public QObject {
 public:
  struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool ok_button = false;
    Qt::WindowModality modality = Qt::NonModal;
  };

  explicit BoxCloser(std::function<void()> while_shown = {})
      : while_shown_(std::move(while_shown)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  const QList<Seen>& seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen_.append({box->windowTitle(), box->text(), box->icon(),
                  static_cast<int>(box->buttons().size()), box->button(QMessageBox::Ok) != nullptr,
                  box->windowModality()});
    if (while_shown_) while_shown_();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->reject();
  }

  QTimer timer_;
  QList<Seen> seen_;
  std::function<void()> while_shown_;
};

// Types text into whatever has focus in the window, through the window system's key path.
inline void TypeInto(QWindow* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}
