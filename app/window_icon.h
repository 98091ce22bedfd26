#pragma once

#include <QIcon>

class QWidget;

namespace mirnavo {

// The program's drawing at each size in :/icons/SIZE/, so that the desktop picks a bitmap
// drawn for the size it shows rather than one scaled.
QIcon WindowIcon();

// Gives the application WindowIcon() once `window` has painted for the first time.
void SetWindowIconAfterFirstPaint(QWidget& window);

}  // namespace mirnavo
