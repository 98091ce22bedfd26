#include "accessible_factory.h"

#include <QAccessible>

#include "accessible_edit.h"
#include "edit_field.h"
#include "result_notice.h"

namespace {

QAccessibleInterface* ProgramInterfaces(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("TEdit")) return new TEditAccessible(static_cast<TEdit*>(object));
  if (class_name == QLatin1String("TResultNotice"))
    return new TResultNoticeAccessible(static_cast<TResultNotice*>(object));
  return nullptr;
}

// Every write into a result field moves its caret twice (to the end and back to the start), so
// a keystroke sends screen readers a burst of caret events for fields nobody is in. Orca treats a
// burst it has not yet worked off as a flood and drops the events of every object but the
// focused one, the difference's announcement among them. A caret moved outside the focused
// field tells a screen reader nothing: those events are left out.
QAccessible::UpdateHandler previous_handler = nullptr;

void WithoutIdleCarets(QAccessibleEvent* event) {
  if (event->type() == QAccessible::TextCaretMoved) {
    const auto* edit = qobject_cast<const TEdit*>(event->object());
    if (edit != nullptr && !edit->hasFocus()) return;
  }
  if (previous_handler != nullptr) {
    previous_handler(event);
    return;
  }
  // No handler before this one: Qt hands the event to the platform's bridge itself.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(WithoutIdleCarets);
}

}  // namespace

void InstallAccessibleInterfaces() {
  QAccessible::installFactory(ProgramInterfaces);
  previous_handler = QAccessible::installUpdateHandler(WithoutIdleCarets);
}
