#pragma once

#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>
#include <string>

#include "result_announcement.h"

// Tells a screen-reader user the new difference once the typing pauses, as ResultAnnouncer
// rules. It is an invisible notification among the window's controls: each announcement gives
// it the text as its name and shows it again, and screen readers speak a notification as it
// appears (Qt 6.4 has no announcement event of its own).
class TResultNotice : public QWidget {
  Q_OBJECT

 public:
  // name: the difference field's accessible name; difference: its text now.
  TResultNotice(std::string name, std::string difference, QWidget* parent);

  void ResultsChanged(const std::string& difference);
  void CompositionChanged(bool composing);
  void ErrorBoxChanged(bool open);

  // The last announcement, which is also the notification's accessible name.
  QString Text() const { return text_; }

 signals:
  void Announced(const QString& text);

 private:
  void Restart(bool start);
  void PauseElapsed();

  mirnavo::ResultAnnouncer rule_;
  QTimer pause_;
  QString text_;
};

class TResultNoticeAccessible : public QAccessibleWidget {
 public:
  explicit TResultNoticeAccessible(TResultNotice* notice);
  QString text(QAccessible::Text t) const override;
};
