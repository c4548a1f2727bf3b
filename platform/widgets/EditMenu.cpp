#include "platform/widgets/EditMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <iterator>

namespace nerilo {

namespace {

struct TEntryKey {
    QKeySequence::StandardKey entry;
    const char* objectName;
    // QLineEdit's source text; not a literal of a translate call, so that lupdate leaves it to
    // Qt's catalogue.
    const char* label;
    // The entry's place among the entries, separators not counted, in the menu of an editable
    // edit: Undo, Redo, Cut, Copy, Paste, Delete, Select All.
    int place;
};

constexpr TEntryKey EntryKeys[] = {
    {QKeySequence::Cut, "edit-cut", "Cu&t", 2},
    {QKeySequence::Paste, "edit-paste", "&Paste", 4},
    {QKeySequence::Delete, "edit-delete", "Delete", 5},
};

// An editable edit's menu starts with Undo and Redo; a ReadOnly one's with Copy.
constexpr int EditableEntryCount = 7;

QString LabelOf(const QAction& action) {
    return action.text().section(u'\t', 0, 0);
}

QString ShortcutShownBy(const QAction& action) {
    return action.text().section(u'\t', 1);
}

} // namespace

QAction* FindEditMenuEntry(const QMenu& menu, QKeySequence::StandardKey entry) {
    const TEntryKey* key = nullptr;
    for (const TEntryKey& candidate : EntryKeys)
        if (candidate.entry == entry)
            key = &candidate;
    if (!key)
        return nullptr;

    QList<QAction*> entries;
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && !action->menu())
            entries.append(action);

    const QString objectName = QString::fromLatin1(key->objectName);
    for (QAction* action : entries)
        if (action->objectName() == objectName)
            return action;
    const QString label = QCoreApplication::translate("QLineEdit", key->label);
    for (QAction* action : entries)
        if (LabelOf(*action) == label)
            return action;

    const QString shortcut = QKeySequence(entry).toString(QKeySequence::NativeText);
    if (!shortcut.isEmpty())
        for (QAction* action : entries)
            if (ShortcutShownBy(*action) == shortcut)
                return action;

    if (entries.size() == EditableEntryCount)
        return entries.at(key->place);
    return nullptr;
}

} // namespace nerilo
