#pragma once
// XRenderSurface: shows an image in an X11 window, enlarged by whole factors on the X server's
// side (the Render extension's nearest filter). Only the picture itself crosses to the server,
// 16 times less data than its 4 x 4 enlargement, and the client does not wait for the drawing.
//
// Nearest filtering samples a window pixel's centre: window pixel x of an enlargement by n
// shows image pixel floor((x + 0.5) / n) = floor(x / n), so whole factors stay exact, as long
// as the transform's 16.16 fixed-point error, growing along the row, stays within the half
// pixel's margin of 0.5 / n (EnlargesExactly).
//
// The picture goes up through a shared memory segment (the MIT-SHM extension) when the server
// offers it and runs on this machine: it is converted once, straight into the segment, and the
// server copies it from there. Otherwise, for a server on another machine or one that refuses
// the segment, it is converted into a kept image and sent in requests through the socket.

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstddef>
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

    // With false, surfaces made afterwards send every picture in requests, as they do when the
    // server cannot share memory with the program: for tests and measurements of that path.
    static void SetSharedMemoryAllowed(bool allowed);
    // How many pictures the program's surfaces have sent each way so far.
    struct Uploads {
        long sharedMemory = 0;
        long requests = 0;
    };
    static Uploads UploadsSoFar();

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
    XRenderSurface(xcb_connection_t* connection, std::uint32_t root, const Formats& formats,
                   bool offersSharedMemory);

    void Upload(const QImage& image);
    // Whether the segment holds an image of the pixmap's size, made and attached if need be.
    bool HasSegment();
    void FreeSegment();
    void WaitForServerToReadSegment();
    std::uint32_t WindowFormat(std::uint32_t window);

    xcb_connection_t* FConnection;
    std::uint32_t FRoot;
    Formats FFormats;
    std::uint32_t FMaxRequestBytes;

    std::uint32_t FPixmap = 0;
    std::uint32_t FPicture = 0;
    std::uint32_t FGc = 0;
    QSize FPixmapSize;
    QSize FScale;

    // Cleared for good once the server refuses a segment.
    bool FUsesSharedMemory;
    std::uint32_t FSegment = 0; // the server's name for it
    std::uint8_t* FSegmentPixels = nullptr;
    std::size_t FSegmentBytes = 0;
    // A request sent after the last upload from the segment: its reply means the server has
    // read the segment, which may then be written again.
    unsigned int FSegmentFence = 0;
    bool FIsFencePending = false;
    // The picture converted for requests, when it is not in the server's format already.
    QImage FConverted;

    std::uint32_t FKnownWindow = 0;
    std::uint32_t FKnownWindowFormat = 0;
};

} // namespace nerilo
