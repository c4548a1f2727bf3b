#include "platform/widgets/Image.h"

#if NERILO_X11_RENDER
#include "platform/widgets/XRenderSurface.h"
#endif

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace nerilo {

struct TImage::TServerView {
#if NERILO_X11_RENDER
    explicit TServerView(std::unique_ptr<XRenderSurface> surface)
        : surface(std::move(surface)) {}

    void Paint(TImage& image, QPaintEvent* event);

    std::unique_ptr<XRenderSurface> surface;
    // Whether the surface holds what the control shows now.
    bool isCurrent = false;
    // What the surface shows when the server cannot enlarge the picture by whole factors.
    QImage composed;
#endif
};

TImage::TImage(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner)
    , FPicture([this] { PictureChanged(); }) {
#if NERILO_X11_RENDER
    if (auto surface = XRenderSurface::ForApplication()) {
        FServerView = std::make_unique<TServerView>(std::move(surface));
        // A window of its own that Qt leaves to paintEvent: no backing store to fill and flush.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
#endif
}

TImage::~TImage() = default;

QPaintEngine* TImage::paintEngine() const {
    return FServerView ? nullptr : QWidget::paintEngine();
}

void TImage::SetStretch(bool stretch) {
    if (stretch == FStretch)
        return;
    FStretch = stretch;
    PictureChanged();
}

QImage TImage::Replicate(const QImage& picture, int width, int height) {
    QImage enlarged(width, height, QImage::Format_RGB32);
    ReplicateInto(picture, enlarged.size(), enlarged.rect(), enlarged, QPoint(0, 0));
    return enlarged;
}

void TImage::ReplicateInto(const QImage& picture, QSize size, const QRect& part, QImage& target,
                           QPoint origin) {
    const QRect area = part & QRect(QPoint(0, 0), size) & QRect(-origin, target.size());
    if (picture.isNull() || area.isEmpty())
        return;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const auto widen = [](int index, int from, int to) {
        return static_cast<int>(std::int64_t{index} * from / to);
    };
    std::vector<int> sourceColumn(static_cast<std::size_t>(area.width()));
    for (int x = 0; x < area.width(); ++x)
        sourceColumn[static_cast<std::size_t>(x)] =
            widen(area.left() + x, source.width(), size.width());

    const auto rowBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    const int firstColumn = origin.x() + area.left();
    int previousRow = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(origin.y() + y)) + firstColumn;
        const int sourceRow = widen(y, source.height(), size.height());
        // Rows that show the same picture row are copies of the first of them.
        if (sourceRow == previousRow) {
            std::memcpy(row, target.constScanLine(origin.y() + y - 1) + firstColumn * sizeof(QRgb),
                        rowBytes);
            continue;
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow));
        for (int x = 0; x < area.width(); ++x)
            row[x] = pixels[sourceColumn[static_cast<std::size_t>(x)]];
        previousRow = sourceRow;
    }
}

void TImage::PictureChanged() {
    FStretchedIsCurrent = false;
#if NERILO_X11_RENDER
    if (FServerView)
        FServerView->isCurrent = false;
#endif
    const bool fills =
        FStretch ? !FPicture.Empty() : FPicture.Width() >= width() && FPicture.Height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, fills);
    update();
}

void TImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PictureChanged();
}

void TImage::paintEvent(QPaintEvent* event) {
#if NERILO_X11_RENDER
    // Grabbing the control into a pixmap redirects its painting even when it paints on screen.
    if (FServerView && !redirected(nullptr) && !sharedPainter()) {
        FServerView->Paint(*this, event);
        return;
    }
#endif
    PaintWithPainter(event);
}

#if NERILO_X11_RENDER
void TImage::TServerView::Paint(TImage& image, QPaintEvent* event) {
    // The control's window has device pixels; on a scaled screen the whole window is redrawn.
    const qreal ratio = image.devicePixelRatioF();
    const QSize device = ratio == 1.0 ? image.size() : (QSizeF(image.size()) * ratio).toSize();
    const QRegion region = ratio == 1.0 ? event->region() : QRegion(QRect(QPoint(), device));
    const auto window = static_cast<std::uint32_t>(image.winId());

    const TPicture& picture = image.FPicture;
    const QSize pictureSize(picture.Width(), picture.Height());
    const bool wholeFactors = image.FStretch && !picture.Empty() &&
                              device.width() % pictureSize.width() == 0 &&
                              device.height() % pictureSize.height() == 0;
    const QSize scale = wholeFactors ? QSize(device.width() / pictureSize.width(),
                                             device.height() / pictureSize.height())
                                     : QSize();
    if (wholeFactors && XRenderSurface::EnlargesExactly(pictureSize, scale)) {
        surface->Show(window, picture.Image(), scale, region, !isCurrent);
        isCurrent = true;
        return;
    }
    // Anything else is composed here in device pixels, background included, and sent as is.
    if (!isCurrent || composed.size() != device) {
        composed = QImage(device, QImage::Format_RGB32);
        composed.fill(image.palette().color(image.backgroundRole()));
        if (image.FStretch) {
            ReplicateInto(picture.Image(), device, QRect(QPoint(), device), composed, QPoint());
        } else if (!picture.Empty()) {
            composed.setDevicePixelRatio(ratio);
            QPainter painter(&composed);
            painter.drawImage(0, 0, picture.Image());
        }
        isCurrent = false;
    }
    surface->Show(window, composed, QSize(1, 1), region, !isCurrent);
    isCurrent = true;
}
#endif

void TImage::PaintWithPainter(QPaintEvent* event) {
    if (FPicture.Empty())
        return;
    QPainter painter(this);
    if (!FStretch) {
        painter.drawImage(0, 0, FPicture.Image());
        return;
    }
    // On screen the painter draws into the window's raster image; replicating straight into
    // it saves a full-size intermediate copy and its blit every frame. Elsewhere (grabbing
    // into a pixmap, a high-density or unusual backing store) the kept enlarged copy is drawn.
    QImage* const device = WritableDevice(painter);
    if (device) {
        const QPoint origin = painter.deviceTransform().map(QPoint(0, 0));
        for (const QRect& part : event->region())
            ReplicateInto(FPicture.Image(), size(), part, *device, origin);
        return;
    }
    if (FStretched.size() != size())
        FStretched = QImage(size(), QImage::Format_RGB32);
    if (!FStretchedIsCurrent) {
        ReplicateInto(FPicture.Image(), size(), rect(), FStretched, QPoint(0, 0));
        FStretchedIsCurrent = true;
    }
    painter.drawImage(0, 0, FStretched);
}

QImage* TImage::WritableDevice(QPainter& painter) {
    QPaintDevice* const device = painter.paintEngine()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* const image = static_cast<QImage*>(device);
    const bool isOpaque32Bit = image->format() == QImage::Format_RGB32 ||
                               image->format() == QImage::Format_ARGB32_Premultiplied;
    const bool isPlainTranslation = painter.deviceTransform().type() <= QTransform::TxTranslate;
    const bool isOneToOne = image->devicePixelRatio() == 1.0;
    // A shared image would detach on the first write, and the window would never see it.
    const bool isOwnedByPainter = image->isDetached();
    if (!isOpaque32Bit || !isPlainTranslation || !isOneToOne || !isOwnedByPainter)
        return nullptr;
    return image;
}

} // namespace nerilo
