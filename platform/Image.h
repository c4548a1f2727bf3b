#pragma once
// TImage: a control that shows a TPicture, at its own size or, with Stretch, over the whole
// control by pixel replication: control pixel (x, y) shows picture pixel
// (x * pictureWidth / width, y * pictureHeight / height), so a picture enlarged four times
// shows as 4 x 4 blocks of one colour each, never smoothed.
//
// A picture that covers the control is painted opaquely, without erasing the background
// first, so replacing it every frame does not flicker. On screen a stretched picture is
// enlarged straight into the window's image; elsewhere into a kept image that painting copies.

#include "platform/Control.h"
#include "platform/Picture.h"

#include <QImage>
#include <QWidget>

class QPainter;

class TImage : public QWidget, public TControl {
public:
    explicit TImage(TComponent* owner);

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PictureChanged();
    // The image the painter draws into, when its pixels can be written directly.
    static QImage* WritableDevice(QPainter& painter);

    TPicture FPicture;
    bool FStretch = false;
    QImage FStretched;
    bool FStretchedIsCurrent = false;
};
