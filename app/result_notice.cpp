#include "result_notice.h"

TResultNotice::TResultNotice(std::string name, std::string difference, QWidget* parent)
    : QWidget(parent), rule_(std::move(name), std::move(difference)) {
  // Takes no room and no input; it exists for screen readers only.
  setGeometry(0, 0, 0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  pause_.setSingleShot(true);
  // A coarse timer may fire up to 5 % early.
  pause_.setTimerType(Qt::PreciseTimer);
  pause_.setInterval(mirnavo::kAnnouncementPauseMilliseconds);
  connect(&pause_, &QTimer::timeout, this, &TResultNotice::PauseElapsed);
}

void TResultNotice::ResultsChanged(const std::string& difference) {
  Restart(rule_.ResultsChanged(difference));
}

void TResultNotice::CompositionChanged(bool composing) {
  Restart(rule_.CompositionChanged(composing));
}

void TResultNotice::ErrorBoxChanged(bool open) { Restart(rule_.ErrorBoxChanged(open)); }

void TResultNotice::Restart(bool start) {
  if (start) pause_.start();
}

void TResultNotice::PauseElapsed() {
  const std::string text = rule_.PauseElapsed();
  if (text.empty()) return;
  // Hidden first, so that showing it is a new appearance even when it is already shown.
  hide();
  text_ = QString::fromStdString(text);
  QAccessibleEvent renamed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  show();
  emit Announced(text_);
}

TResultNoticeAccessible::TResultNoticeAccessible(TResultNotice* notice)
    : QAccessibleWidget(notice, QAccessible::Notification) {}

QString TResultNoticeAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return static_cast<TResultNotice*>(widget())->Text();
  return QAccessibleWidget::text(t);
}
