#pragma once
// XRenderSurface: shows an image in an X11 window, enlarged by whole factors on the X server's
// side (the Render extension's nearest filter). Only the picture itself crosses to the server,
// 16 times less data than its 4 x 4 enlargement, and the client does not wait for the drawing.
//
// Nearest filtering samples a window pixel's centre: window pixel x of an enlargement by n
// shows image pixel floor((x + 0.5) / n) = floor(x / n), so whole factors stay exact, as long
// as the transform's 16.16 fixed-point error, growing along the row, stays within the half
// pixel's margin of 0.5 / n (EnlargesExactly).

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace nerilo {

class XRenderSurface {
public:
    // A surface for the windows of the running application, or nullptr when it does not run on
    // X11, or the server lacks the Render extension or a plain 24-bit picture format.
    static std::unique_ptr<XRenderSurface> ForApplication();

    // Whether an image of this size enlarged scale times shows every pixel exactly.
    static bool EnlargesExactly(QSize image, QSize scale);

    ~XRenderSurface();
    XRenderSurface(const XRenderSurface&) = delete;
    XRenderSurface& operator=(const XRenderSurface&) = delete;

    // Shows image (any format; taken as opaque) enlarged scale times with its top-left corner at
    // the window's origin, within region (window coordinates). The image goes to the server
    // only when imageChanged or its size differs from the last one shown.
    void Show(std::uint32_t window, const QImage& image, QSize scale, const QRegion& region,
              bool imageChanged);

private:
    struct Formats {
        std::uint32_t opaque24 = 0; // x8r8g8b8, the uploaded image's format
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ofVisual; // visual, format
    };
    XRenderSurface(xcb_connection_t* connection, std::uint32_t root, const Formats& formats);

    void Upload(const QImage& image);
    std::uint32_t WindowFormat(std::uint32_t window);

    xcb_connection_t* FConnection;
    std::uint32_t FRoot;
    Formats FFormats;
    std::uint32_t FMaxRequestBytes;

    std::uint32_t FPixmap = 0;
    std::uint32_t FPicture = 0;
    QSize FPixmapSize;
    QSize FScale;

    std::uint32_t FKnownWindow = 0;
    std::uint32_t FKnownWindowFormat = 0;
};

} // namespace nerilo
