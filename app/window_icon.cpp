#include "window_icon.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace mirnavo {

namespace {

// Start-up goal: reading the five bitmaps and handing them to the window system would hold back
// the window's first appearance, so the icon waits until the window is on the screen.
class IconAfterFirstPaint final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Queued, so that the paint this event begins reaches the screen first.
      QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(WindowIcon());
        deleteLater();
      });
    }
    return false;
  }
};

}  // namespace

QIcon WindowIcon() {
  QIcon icon;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Qt's built-in PNG reader: left to detect the format, Qt would first load every
    // image-format plugin to ask whether it reads the file.
    QImageReader reader(sizes.filePath(size + QStringLiteral("/" MIRNAVO_APP_ID ".png")), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

void SetWindowIconAfterFirstPaint(QWidget& window) {
  window.installEventFilter(new IconAfterFirstPaint(&window));
}

}  // namespace mirnavo
