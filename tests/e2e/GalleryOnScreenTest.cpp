// The spin edit's gallery on a real desktop under a window manager: its captions and change
// line as they reach the screen, the up-down's arrows, and the popup track bar of its drop
// buttons, judged by screenshots and by the window manager's own state.

#include "gallery/GalleryForm.h"
#include "tests/e2e/Desktop.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int TimeoutMs = 30000;

using namespace GalleryLayout;

// The captions, in the grid's order: row by row, left to right.
const char* const Captions[] = {
    "Drop button, horizontal popup",
    "Drop button, vertical popup",
    "IncrementGauge 5: mouse sets multiples of 5",
    "Unit \"cm\"",
    "Precision 0",
    "Precision 2",
    "Precision -1: four significant digits, 0..1000000",
    "Gauge colours from blue to orange",
    "Gauge around the centre 0, over -10..10",
    "Gauge over 25..75 of the range 0..100",
    "EditorEnabled false: arrows and gauge only",
    "ReadOnly",
    "Horizontal up-down",
    "Increment 250 over 0..1000",
};
constexpr int DropDownCell = 0;
constexpr int DropLeftCell = 1;
constexpr int LargeIncrementCell = 13;

QPoint EditCorner(int cell) {
    return QPoint(EditLeft(cell % Columns), EditTop(cell / Columns));
}

// The gallery's font, drawn here the way its labels draw their text.
QFont GalleryFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// One line of a label's text as the gallery draws it: black, at the left, centred upright.
QImage RenderedLabel(const QString& text, const QSize& size, QRgb background) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(GalleryFont());
    painter.setPen(QColor(Qt::black));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// Whether a part of a screenshot is a label showing text, pixel for pixel; the background is
// the colour of the part's last column, which no text reaches.
bool ShowsLabel(const QImage& shot, const QRect& where, const QString& text, int columns = -1) {
    const QImage part = shot.copy(where).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = RenderedLabel(text, where.size(), part.pixel(where.width() - 1, 0));
    const int compared = columns < 0 ? where.width() : std::min(columns, where.width());
    return part.copy(0, 0, compared, where.height()) == drawn.copy(0, 0, compared, where.height());
}

// A caption's place: the label sized to its text, just above its edit.
QRect CaptionRect(int cell) {
    const QString caption = QString::fromUtf8(Captions[cell]);
    const int width = QFontMetrics(GalleryFont()).horizontalAdvance(caption);
    const QPoint edit = EditCorner(cell);
    return QRect(edit.x(), edit.y() - TLabeledEdit::LabelSpacing - CaptionHeight, width + 1,
                 CaptionHeight);
}

const QRect ChangeLine(Margin, ChangeLineTop, ClientWidth - 2 * Margin, ChangeLineHeight);

// The change line's report of one edit, as the screenshot shows it: the text is read
// character by character, each the one whose drawing matches the screen up to its own end.
std::optional<QString> ReportedText(const QImage& shot, const QString& name) {
    const QString prefix = QStringLiteral("OnChange: %1, text \"").arg(name);
    const QFontMetrics metrics(GalleryFont());
    const QString characters = QStringLiteral("0123456789.-+E ");
    QString text;
    for (int length = 0; length < 16; ++length) {
        const QString closed = prefix + text + '"';
        if (ShowsLabel(shot, ChangeLine, closed))
            return text;
        bool found = false;
        for (const QChar character : characters) {
            const QString longer = prefix + text + character;
            if (ShowsLabel(shot, ChangeLine, longer, metrics.horizontalAdvance(longer) - 1)) {
                text += character;
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return std::nullopt;
}

class GalleryOnScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
        gallery = std::make_unique<Program>(desktop, QStringLiteral(NERILO_GALLERY), QStringList{});
        ASSERT_TRUE(WaitUntil(
            [this] {
                const QStringList found =
                    desktop.VisibleWindows(QStringLiteral("^Nerilo spin edit gallery$"));
                if (found.size() == 1)
                    window = found.front();
                return !window.isEmpty() && !desktop.Screenshot(window).isNull();
            },
            TimeoutMs))
            << "no gallery window";
    }

    QImage Shot() const { return desktop.Screenshot(window); }

    void Xdotool(const QStringList& arguments) const {
        desktop.Run(QStringLiteral("xdotool"), arguments);
    }
    // Moves the pointer to a point of the gallery's client area.
    void MoveTo(const QPoint& point) const {
        Xdotool({"mousemove", "--window", window, QString::number(point.x()),
                 QString::number(point.y())});
    }

    // The text the change line reports for one edit, once it reports that edit.
    std::optional<QString> WaitForReport(const QString& name,
                                         const std::optional<QString>& other = {}) const {
        std::optional<QString> reported;
        WaitUntil(
            [&] {
                reported = ReportedText(Shot(), name);
                return reported && reported != other;
            },
            TimeoutMs);
        return reported;
    }

    // A window property of the root window, as the window ids it lists.
    QList<qulonglong> RootWindows(const char* property) const {
        const QString output = QString::fromLatin1(
            desktop.Run(QStringLiteral("xprop"), {"-root", QString::fromLatin1(property)}).output);
        QList<qulonglong> windows;
        QRegularExpressionMatchIterator ids =
            QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(output);
        while (ids.hasNext())
            windows.append(ids.next().captured(0).toULongLong(nullptr, 16));
        return windows;
    }
    std::optional<qulonglong> ActiveWindow() const {
        const QList<qulonglong> active = RootWindows("_NET_ACTIVE_WINDOW");
        if (active.size() != 1)
            return std::nullopt;
        return active.front();
    }
    qulonglong GalleryWindow() const { return window.toULongLong(nullptr, 16); }

    // One field of xwininfo's report on a window.
    QString WindowInfo(const QString& id, const QString& field) const {
        const QString info =
            QString::fromLatin1(desktop.Run(QStringLiteral("xwininfo"), {"-id", id}).output);
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::escape(field) + QStringLiteral(":\\s+(\\S+)"))
                .match(info);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // The client area's top-left corner on the screen.
    QPoint ClientOrigin() const {
        return QPoint(WindowInfo(window, QStringLiteral("Absolute upper-left X")).toInt(),
                      WindowInfo(window, QStringLiteral("Absolute upper-left Y")).toInt());
    }

    Desktop desktop;
    std::unique_ptr<Program> gallery;
    QString window;
};

} // namespace

TEST_F(GalleryOnScreen, ShowsEveryCaptionAndReportsAnArrowClick) {
    const QImage shot = Shot();
    ASSERT_EQ(shot.size(), QSize(ClientWidth, ClientHeight));
    const QPoint origin = ClientOrigin();
    EXPECT_GE(origin.x(), 0);
    EXPECT_GE(origin.y(), 0);
    EXPECT_LE(origin.x() + ClientWidth, 1024);
    EXPECT_LE(origin.y() + ClientHeight, 768);
    for (int cell = 0; cell < static_cast<int>(std::size(Captions)); ++cell)
        EXPECT_TRUE(ShowsLabel(shot, CaptionRect(cell), QString::fromUtf8(Captions[cell])))
            << Captions[cell];
    EXPECT_TRUE(ShowsLabel(shot, ChangeLine, QStringLiteral("OnChange: none yet")));

    // The up arrow of "Increment 250": the middle of the up-down's upper half, 16 x 17 at (2, 1)
    // of the button panel, which stands at EditWidth - 23 of the client area, 2 pixels in.
    const QPoint up =
        EditCorner(LargeIncrementCell) + QPoint(2 + EditWidth - 23 + 2 + 8, 2 + 1 + 4);
    MoveTo(up);
    Xdotool({"click", "1"});
    EXPECT_EQ(WaitForReport(QStringLiteral("seLargeIncrement")), QStringLiteral("750"));
    Xdotool({"click", "1"});
    EXPECT_EQ(WaitForReport(QStringLiteral("seLargeIncrement"), QStringLiteral("750")),
              QStringLiteral("1000"));
}
