#pragma once
// TImage: a control that shows a TPicture, at its own size or, with Stretch, over the whole
// control by pixel replication: control pixel (x, y) shows picture pixel
// (x * pictureWidth / width, y * pictureHeight / height), so a picture enlarged four times
// shows as 4 x 4 blocks of one colour each, never smoothed.
//
// A picture that covers the control is painted opaquely, without erasing the background
// first, so replacing it every frame does not flicker.
//
// On X11 the control is a native window painted around Qt's backing store: the X server
// enlarges the picture by whole factors (XRenderSurface), and anything else is composed here
// and sent as it is; there the rule holds for the window's device pixels. Elsewhere, when
// the control is grabbed, and in a build without that path (NERILO_X11_RENDER 0), Qt's
// painter is used: a stretched picture is enlarged straight into the window's image, or into
// a kept image that painting copies.

#include "platform/graphics/Picture.h"
#include "platform/widgets/Control.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QPainter;

namespace nerilo {

class TImage : public QWidget, public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    // Assigning to the picture invalidates the control.
    TPicture* Picture() { return &FPicture; }

    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

    // The picture enlarged to width x height by pixel replication, in QImage::Format_RGB32.
    static QImage Replicate(const QImage& picture, int width, int height);
    // The part of that enlargement to size that lies in part (control coordinates), written
    // into target (Format_RGB32 or premultiplied ARGB32) with the control's origin at origin.
    static void ReplicateInto(const QImage& picture, QSize size, const QRect& part, QImage& target,
                              QPoint origin);

    // None where the X server shows the control itself: Qt's painter must not touch it there.
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PictureChanged();
    // The image the painter draws into, when its pixels can be written directly.
    static QImage* WritableDevice(QPainter& painter);
    void PaintWithPainter(QPaintEvent* event);

    // The control as the X server shows it, when the control shows itself through the server's
    // own scaling; null elsewhere, and always in a build without that path, whose class has
    // the same members.
    struct TServerView;
    std::unique_ptr<TServerView> FServerView;

    TPicture FPicture;
    bool FStretch = false;
    QImage FStretched;
    bool FStretchedIsCurrent = false;
};

} // namespace nerilo
