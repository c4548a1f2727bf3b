#include "platform/widgets/XRenderSurface.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace nerilo {

namespace {

// Replies of xcb are malloc'd by the library.
template <typename Reply> struct ReplyDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, ReplyDeleter<Reply>>;

constexpr std::uint32_t NoFormat = 0;

bool IsOpaque24(const xcb_render_pictforminfo_t& info) {
    const xcb_render_directformat_t& d = info.direct;
    return info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 24 && d.red_shift == 16 &&
           d.red_mask == 0xff && d.green_shift == 8 && d.green_mask == 0xff && d.blue_shift == 0 &&
           d.blue_mask == 0xff && d.alpha_mask == 0;
}

// 24-bit pixmaps must be stored as 32-bit little-endian words, the layout of
// QImage::Format_RGB32 on this machine, for the image to go up unconverted.
bool StoresDepth24AsRgb32(const xcb_setup_t* setup) {
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 24)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    return false;
}

xcb_render_fixed_t Fixed(double value) {
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0));
}

bool SharedMemoryAllowed = true;
XRenderSurface::Uploads UploadCounts;

// A segment can only be shared with a server on this machine, which a program reaches through
// a local socket; over the network the server would look for the segment on its own machine.
bool OffersSharedMemory(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* const shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return false;
    ReplyPtr<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool isLocal = ::getsockname(xcb_get_file_descriptor(connection),
                                       reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                         address.ss_family == AF_UNIX;
    return version && isLocal;
}

// Writes rows of image as the server's 24-bit pixmaps hold them (QImage::Format_RGB32), pitch
// bytes apart.
void ConvertForServer(const QImage& image, std::uint8_t* target, std::size_t pitch) {
    const int width = image.width();
    const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
    if (image.format() == QImage::Format_BGR888 && width > 0) {
        // The engine's frames: blue, green, red bytes, widened to 0xffRRGGBB words. A pixel's
        // four bytes from its first one are that word once the fourth is set, on this machine's
        // byte order; only the row's last pixel, whose fourth byte may lie past the image, is
        // read a byte at a time.
        static_assert(std::endian::native == std::endian::little, "blue is a word's low byte");
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* from = image.constScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(target + static_cast<std::size_t>(y) * pitch);
            for (int x = 0; x < width - 1; ++x, from += 3) {
                std::uint32_t word;
                std::memcpy(&word, from, sizeof word);
                to[x] = word | 0xff000000u;
            }
            to[width - 1] =
                0xff000000u | std::uint32_t{from[2]} << 16 | std::uint32_t{from[1]} << 8 | from[0];
        }
        return;
    }
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(target + static_cast<std::size_t>(y) * pitch, pixels.constScanLine(y),
                    rowBytes);
}

} // namespace

void XRenderSurface::SetSharedMemoryAllowed(bool allowed) {
    SharedMemoryAllowed = allowed;
}

XRenderSurface::Uploads XRenderSurface::UploadsSoFar() {
    return UploadCounts;
}

std::unique_ptr<XRenderSurface> XRenderSurface::ForApplication() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_query_extension_reply_t* const render =
        xcb_get_extension_data(connection, &xcb_render_id);
    const xcb_setup_t* const setup = xcb_get_setup(connection);
    if (!render || !render->present || !StoresDepth24AsRgb32(setup))
        return nullptr;

    // Nearest filtering and picture transforms came with version 0.6.
    ReplyPtr<xcb_render_query_version_reply_t> version(xcb_render_query_version_reply(
        connection, xcb_render_query_version(connection, 0, 11), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 6))
        return nullptr;

    ReplyPtr<xcb_render_query_pict_formats_reply_t> formats(xcb_render_query_pict_formats_reply(
        connection, xcb_render_query_pict_formats(connection), nullptr));
    if (!formats)
        return nullptr;
    Formats known;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem;
         xcb_render_pictforminfo_next(&it))
        if (IsOpaque24(*it.data)) {
            known.opaque24 = it.data->id;
            break;
        }
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.get()); screen.rem;
         xcb_render_pictscreen_next(&screen))
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem;
             xcb_render_pictdepth_next(&depth))
            for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data); visual.rem;
                 xcb_render_pictvisual_next(&visual))
                known.ofVisual.emplace_back(visual.data->visual, visual.data->format);
    if (known.opaque24 == NoFormat)
        return nullptr;

    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const bool sharesMemory = SharedMemoryAllowed && OffersSharedMemory(connection);
    return std::unique_ptr<XRenderSurface>(
        new XRenderSurface(connection, root, known, sharesMemory));
}

bool XRenderSurface::EnlargesExactly(QSize image, QSize scale) {
    // 1/n rounded to 16.16 is off by at most 2^-17 a window pixel, and the server's own
    // rounding adds at most 2^-15; the sum must stay below 0.5 / n across the whole extent,
    // that is n * (extent + 4) < 2^16. Powers of two are exact, but one rule serves.
    const auto fits = [](int side, int factor) {
        const std::int64_t extent = std::int64_t{side} * factor;
        return factor >= 1 && factor * (extent + 4) < 65536;
    };
    return fits(image.width(), scale.width()) && fits(image.height(), scale.height());
}

XRenderSurface::XRenderSurface(xcb_connection_t* connection, std::uint32_t root,
                               const Formats& formats, bool offersSharedMemory)
    : FConnection(connection)
    , FRoot(root)
    , FFormats(formats)
    , FMaxRequestBytes(xcb_get_maximum_request_length(connection) * 4)
    , FUsesSharedMemory(offersSharedMemory) {}

XRenderSurface::~XRenderSurface() {
    // The connection closes with the application; after that the server has freed everything
    // and only the program's own mapping of the segment is left.
    const bool isConnected = qGuiApp && !xcb_connection_has_error(FConnection);
    if (!isConnected) {
        if (FSegmentPixels)
            ::shmdt(FSegmentPixels);
        return;
    }
    FreeSegment();
    if (FPicture)
        xcb_render_free_picture(FConnection, FPicture);
    if (FGc)
        xcb_free_gc(FConnection, FGc);
    if (FPixmap)
        xcb_free_pixmap(FConnection, FPixmap);
    xcb_flush(FConnection);
}

void XRenderSurface::Show(std::uint32_t window, const QImage& image, QSize scale,
                          const QRegion& region, bool imageChanged) {
    if (image.isNull() || region.isEmpty() || xcb_connection_has_error(FConnection))
        return;
    const std::uint32_t windowFormat = WindowFormat(window);
    if (windowFormat == NoFormat)
        return;
    if (imageChanged || image.size() != FPixmapSize)
        Upload(image);
    if (scale != FScale) {
        // The transform maps window coordinates to image coordinates.
        const xcb_render_transform_t shrink{
            Fixed(1.0 / scale.width()), 0, 0, 0, Fixed(1.0 / scale.height()), 0, 0, 0, Fixed(1.0)};
        xcb_render_set_picture_transform(FConnection, FPicture, shrink);
        FScale = scale;
    }

    // A picture of the window lives only for this drawing, so a window that Qt destroys and
    // re-creates never leaves a stale one behind.
    const xcb_render_picture_t target = xcb_generate_id(FConnection);
    xcb_render_create_picture(FConnection, target, window, windowFormat, 0, nullptr);
    const QRect shown(0, 0, FPixmapSize.width() * scale.width(),
                      FPixmapSize.height() * scale.height());
    for (const QRect& part : region) {
        const QRect area = part & shown;
        if (area.isEmpty())
            continue;
        const auto x = static_cast<std::int16_t>(area.x());
        const auto y = static_cast<std::int16_t>(area.y());
        xcb_render_composite(FConnection, XCB_RENDER_PICT_OP_SRC, FPicture, 0, target, x, y, 0, 0,
                             x, y, static_cast<std::uint16_t>(area.width()),
                             static_cast<std::uint16_t>(area.height()));
    }
    xcb_render_free_picture(FConnection, target);
    xcb_flush(FConnection);
}

void XRenderSurface::Upload(const QImage& image) {
    if (image.size() != FPixmapSize) {
        if (FPicture)
            xcb_render_free_picture(FConnection, FPicture);
        if (FGc)
            xcb_free_gc(FConnection, FGc);
        if (FPixmap)
            xcb_free_pixmap(FConnection, FPixmap);
        FPixmap = xcb_generate_id(FConnection);
        xcb_create_pixmap(FConnection, 24, FPixmap, FRoot,
                          static_cast<std::uint16_t>(image.width()),
                          static_cast<std::uint16_t>(image.height()));
        FGc = xcb_generate_id(FConnection);
        xcb_create_gc(FConnection, FGc, FPixmap, 0, nullptr);
        FPicture = xcb_generate_id(FConnection);
        xcb_render_create_picture(FConnection, FPicture, FPixmap, FFormats.opaque24, 0, nullptr);
        static constexpr char nearest[] = "nearest";
        xcb_render_set_picture_filter(FConnection, FPicture, sizeof nearest - 1, nearest, 0,
                                      nullptr);
        FPixmapSize = image.size();
        FScale = QSize(1, 1); // a new picture has the identity transform
    }
    const auto width = static_cast<std::uint16_t>(image.width());
    const auto height = static_cast<std::uint16_t>(image.height());
    const auto rowBytes = static_cast<std::uint32_t>(image.width()) * sizeof(QRgb);

    if (HasSegment()) {
        WaitForServerToReadSegment();
        ConvertForServer(image, FSegmentPixels, rowBytes);
        xcb_shm_put_image(FConnection, FPixmap, FGc, width, height, 0, 0, width, height, 0, 0, 24,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, FSegment, 0);
        FSegmentFence = xcb_get_input_focus(FConnection).sequence;
        FIsFencePending = true;
        ++UploadCounts.sharedMemory;
        return;
    }

    const bool isServerFormat = image.format() == QImage::Format_RGB32;
    if (!isServerFormat) {
        if (FConverted.size() != image.size())
            FConverted = QImage(image.size(), QImage::Format_RGB32);
        ConvertForServer(image, FConverted.bits(),
                         static_cast<std::size_t>(FConverted.bytesPerLine()));
    }
    const QImage& pixels = isServerFormat ? image : FConverted;
    // Send in bands of rows, each within the server's largest request.
    constexpr std::uint32_t headerBytes = 24;
    const int bandRows =
        std::max<int>(1, static_cast<int>((FMaxRequestBytes - headerBytes) / rowBytes));
    for (int top = 0; top < pixels.height(); top += bandRows) {
        const int rows = std::min(bandRows, pixels.height() - top);
        xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FPixmap, FGc, width,
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, 24,
                      rowBytes * static_cast<std::uint32_t>(rows), pixels.constScanLine(top));
    }
    ++UploadCounts.requests;
}

bool XRenderSurface::HasSegment() {
    if (!FUsesSharedMemory)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(FPixmapSize.width()) *
                              static_cast<std::size_t>(FPixmapSize.height()) * sizeof(QRgb);
    if (FSegmentPixels && FSegmentBytes == bytes)
        return true;
    FreeSegment();
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        FUsesSharedMemory = false;
        return false;
    }
    void* const address = ::shmat(id, nullptr, 0);
    const bool isMapped = address != reinterpret_cast<void*>(-1);
    std::uint32_t segment = 0;
    bool isAttached = false;
    if (isMapped) {
        segment = xcb_generate_id(FConnection);
        // The one round trip of a segment: a server that cannot reach it says so here.
        xcb_generic_error_t* const error = xcb_request_check(
            FConnection,
            xcb_shm_attach_checked(FConnection, segment, static_cast<std::uint32_t>(id), 1));
        isAttached = !error;
        std::free(error);
    }
    // Marked for removal now, the segment goes when both sides have let go of it, even if the
    // program does not end cleanly.
    ::shmctl(id, IPC_RMID, nullptr);
    if (!isAttached) {
        if (isMapped)
            ::shmdt(address);
        FUsesSharedMemory = false;
        return false;
    }
    FSegment = segment;
    FSegmentPixels = static_cast<std::uint8_t*>(address);
    FSegmentBytes = bytes;
    return true;
}

void XRenderSurface::WaitForServerToReadSegment() {
    if (!FIsFencePending)
        return;
    // Answered long ago at the animation's pace; the reply is only taken off the queue.
    xcb_get_input_focus_cookie_t fence{FSegmentFence};
    std::free(xcb_get_input_focus_reply(FConnection, fence, nullptr));
    FIsFencePending = false;
}

void XRenderSurface::FreeSegment() {
    if (!FSegmentPixels)
        return;
    if (FIsFencePending) {
        xcb_discard_reply(FConnection, FSegmentFence);
        FIsFencePending = false;
    }
    // The server keeps its own mapping until it has handled the requests before the detach.
    xcb_shm_detach(FConnection, FSegment);
    ::shmdt(FSegmentPixels);
    FSegmentPixels = nullptr;
    FSegmentBytes = 0;
    FSegment = 0;
}

std::uint32_t XRenderSurface::WindowFormat(std::uint32_t window) {
    if (window == FKnownWindow)
        return FKnownWindowFormat;
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
    std::uint32_t format = NoFormat;
    if (attributes) {
        const auto found =
            std::find_if(FFormats.ofVisual.begin(), FFormats.ofVisual.end(),
                         [&](const auto& entry) { return entry.first == attributes->visual; });
        if (found != FFormats.ofVisual.end())
            format = found->second;
    }
    FKnownWindow = window;
    FKnownWindowFormat = format;
    return format;
}

} // namespace nerilo
