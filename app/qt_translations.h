#pragma once

#include <QCoreApplication>

namespace mirnavo {

// Installs Qt's own catalogue (qtbase) for the user's language, so that the texts Qt itself
// shows (the fields' context menu, the error box's button) read as in other Qt programs in
// that language. Without a catalogue for it Qt's English texts stay. Returns whether one was
// installed.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace mirnavo
