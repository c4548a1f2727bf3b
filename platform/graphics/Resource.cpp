/*
 * Walks the resource folder for a file whose name matches and hands it, opened, to the bitmap's
 * stream loader, whose exceptions pass through to the caller.
 */
#include "platform/graphics/Resource.h"

#include <QDirIterator>
#include <QFile>

namespace nerilo {

namespace {

const QString BitmapFolder = QStringLiteral(":/bitmaps");

} // namespace

void LoadFromResourceName(TBitmap& bitmap, const QString& name) {
    const QString wanted = name + QStringLiteral(".bmp");
    // Qt's resource paths are case-sensitive; the folder is small enough to walk.
    QDirIterator entries(BitmapFolder, QDir::Files);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile file(entries.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            bitmap.LoadFromStream(file);
            return;
        }
    }
    // Also reached when a matching entry could not be opened, since the walk then simply goes on.
    throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
}

} // namespace nerilo
