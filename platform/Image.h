#pragma once
// TImage: a control that shows a TPicture, at its own size or, with Stretch, over the whole
// control by pixel replication: control pixel (x, y) shows picture pixel
// (x * pictureWidth / width, y * pictureHeight / height), so a picture enlarged four times
// shows as 4 x 4 blocks of one colour each, never smoothed.
//
// A picture that covers the control is painted opaquely, without erasing the background
// first, so replacing it every frame does not flicker. A stretched picture is enlarged once
// per assignment into a kept image that painting copies.

#include "platform/Control.h"
#include "platform/Picture.h"

#include <QImage>
#include <QWidget>

class TImage : public QWidget, public TControl {
public:
    explicit TImage(TComponent* owner);

    // Assigning to the picture invalidates the control.
    TPicture* Picture() { return &FPicture; }

    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

    // The picture enlarged to width x height by pixel replication, in QImage::Format_RGB32.
    static QImage Replicate(const QImage& picture, int width, int height);
    // The same into target's pixels, at target's size (Format_RGB32).
    static void ReplicateInto(const QImage& picture, QImage& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PictureChanged();

    TPicture FPicture;
    bool FStretch = false;
    QImage FStretched;
    bool FStretchedIsCurrent = false;
};
