#pragma once
// The entries of Qt's own edit menu (QLineEdit::createStandardContextMenu()) that an edit takes
// over, found whichever Qt built the menu: by the object name Qt gives them ("edit-cut",
// "edit-paste", "edit-delete"; from Qt 6.5 on), else by their label, QLineEdit's text for the
// entry under the installed translations ("Cu&t", "&Paste", "Delete"), else by the shortcut the
// label shows, else by their place among the entries of an editable edit's menu.

#include <QKeySequence>

class QAction;
class QMenu;

namespace nerilo {

// entry: QKeySequence::Cut, Paste or Delete. Null when the menu has no such entry, as a
// ReadOnly edit's has none of the three.
QAction* FindEditMenuEntry(const QMenu& menu, QKeySequence::StandardKey entry);

} // namespace nerilo
