/*
 * Keeps a picture as one QImage whose storage format follows the chosen TPixelFormat. Sizing
 * replaces the image with a new one, changing the format converts the existing pixels, and loading
 * puts Qt's decoded BMP in its place.
 */
#include "platform/Bitmap.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace {

QImage::Format QtFormat(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    // QImage has no 4-bit format, so these pixels take a whole byte each.
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
    case pfDevice:
        break;
    }
    return QImage::Format_RGB32;
}

} // namespace

TBitmap::TBitmap() = default;

void TBitmap::SetWidth(int width) {
    Resize(width, Height());
}

void TBitmap::SetHeight(int height) {
    Resize(Width(), height);
}

void TBitmap::Resize(int width, int height) {
    QImage resized(width, height, QtFormat(FPixelFormat));
    // QImage leaves new pixels uninitialised, so they must be filled.
    resized.fill(Qt::white);
    FImage = resized;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    FPixelFormat = format;
    if (!FImage.isNull())
        FImage = FImage.convertToFormat(QtFormat(format));
}

void TBitmap::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
    const QByteArray data = file.readAll();
    // Tested before the "BM" check, which would refuse an empty file.
    if (data.isEmpty()) {
        FImage = QImage();
        return;
    }
    // Decoding into a local leaves the current picture untouched when the data is refused.
    QImage decoded;
    if (!data.startsWith("BM") || !decoded.loadFromData(data, "BMP"))
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    FImage = decoded;
}
