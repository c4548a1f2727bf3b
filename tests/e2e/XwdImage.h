#pragma once
// Reads the window dumps that xwd writes (X Window Dump, version 7, true-colour ZPixmap).

#include <QByteArray>
#include <QImage>

// A null image when data is not such a dump.
QImage ReadXwd(const QByteArray& data);
