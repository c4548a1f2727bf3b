// The spin edit's gallery on a real desktop under a window manager: its captions and change
// line as they reach the screen, the up-down's arrows, and the popup track bar of its drop
// buttons, judged by screenshots and by the window manager's own state.

#include "tests/e2e/Desktop.h"
#include "tools/gallery/GalleryForm.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace nerilo;

namespace {

constexpr int TimeoutMs = 30000;

using namespace GalleryLayout;

// The captions, in the grid's order: row by row, left to right.
const char* const Captions[] = {
    "Unit \"cm\"",
    "Precision 0",
    "Precision 2",
    "Drop button, horizontal popup",
    "Drop button, vertical popup",
    "IncrementGauge 5: mouse sets multiples of 5",
    "Precision -1: four significant digits, 0..1000000",
    "Gauge colours from blue to orange",
    "Gauge around the centre 0, over -10..10",
    "Gauge over 25..75 of the range 0..100",
    "EditorEnabled false: arrows and gauge only",
    "ReadOnly",
    "Horizontal up-down",
    "Increment 250 over 0..1000",
};
constexpr int DropDownCell = 3;
constexpr int DropLeftCell = 4;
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
    if (!shot.rect().contains(where))
        return false;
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

// The drop button of an edit with its drop button shown, in the gallery's client area: 13 x 17
// at (15, 1) of the button panel, which stands at EditWidth - 36 of the edit's client area, 2
// pixels in.
QRect DropButtonRect(int cell) {
    return QRect(EditCorner(cell) + QPoint(2 + EditWidth - 36 + 15, 2 + 1), QSize(13, 17));
}

// The glyphs' black pixels, rows from the top.
const char* const DropDownGlyph[] = {
    ".........", ".XXXXXXX.", "..XXXXX..", "...XXX...",
    "....X....", ".........", ".XXXXXXX.", ".........",
};
const char* const DropLeftGlyph[] = {
    ".........", ".X....X..", ".XX...X..", ".XXX..X..", ".XXXX.X..",
    ".XXX..X..", ".XX...X..", ".X....X..", ".........",
};

// Whether the black pixels in a part of a screenshot are exactly those of a glyph, wherever the
// glyph stands in it, with none of its olive background drawn.
template <std::size_t Rows>
bool ShowsGlyph(const QImage& shot, const QRect& where, const char* const (&glyph)[Rows]) {
    QRect black;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0)
                black |= QRect(x, y, 1, 1);
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0x808000)
                return false;
        }
    // The glyph's first black pixel is at (1, 1) of its 9 columns and Rows rows.
    const QPoint corner = black.topLeft() - QPoint(1, 1);
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            const int column = x - corner.x();
            const int row = y - corner.y();
            const bool inGlyph = column >= 0 && column < 9 && row >= 0 && row < int(Rows) &&
                                 glyph[row][column] == 'X';
            if (inGlyph != ((shot.pixel(x, y) & 0xFFFFFF) == 0))
                return false;
        }
    return true;
}

// The thumb's middle along a popup's track bar, from the popup's screenshot: first + length
// div 2, as the classic placement counts it, of the widest run of the panel's lines across the
// track that shows one short run of anything but the panel's face: the thumb stands out beyond
// the groove on both sides, where there are no tick marks. Nullopt when there is no thumb.
std::optional<int> ThumbMiddle(const QImage& popup, bool vertical) {
    const int along = vertical ? popup.height() : popup.width();
    const int across = vertical ? popup.width() : popup.height();
    const auto at = [&](int a, int c) {
        return vertical ? popup.pixel(c, a) : popup.pixel(a, c);
    };
    // Inside the panel's one-pixel bevel.
    const int first = 2;
    const int last = along - 3;
    std::optional<int> middle;
    int widest = 0;
    for (int c = 2; c < across - 2; ++c) {
        // The track bar stands 5 pixels in, so the first pixel is the panel's face.
        const QRgb face = at(first, c);
        int runs = 0;
        int runStart = 0;
        int runLength = 0;
        for (int a = first; a <= last; ++a) {
            if (at(a, c) == face)
                continue;
            if (a == first || at(a - 1, c) == face) {
                ++runs;
                runStart = a;
                runLength = 0;
            }
            ++runLength;
        }
        const bool thumbOnly = runs == 1 && runLength >= 5 && runLength <= 30;
        if (thumbOnly && runLength > widest) {
            widest = runLength;
            middle = runStart + runLength / 2;
        }
    }
    return middle;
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

    qulonglong GalleryWindow() const { return window.toULongLong(nullptr, 0); }

    // The client area's top-left corner on the screen.
    QPoint ClientOrigin() const {
        return QPoint(desktop.WindowInfo(window, QStringLiteral("Absolute upper-left X")).toInt(),
                      desktop.WindowInfo(window, QStringLiteral("Absolute upper-left Y")).toInt());
    }

    // The one popup window on the screen: mapped, outside the window manager's care, and
    // larger than the window manager's own 1 x 1 helper windows.
    std::optional<QString> ShownPopup() const {
        const QString children = QString::fromLatin1(
            desktop.Run(QStringLiteral("xwininfo"), {"-root", "-children"}).output);
        QRegularExpressionMatchIterator ids =
            QRegularExpression(QStringLiteral("^\\s+(0x[0-9a-f]+)"),
                               QRegularExpression::MultilineOption)
                .globalMatch(children);
        std::optional<QString> found;
        while (ids.hasNext()) {
            const QString id = ids.next().captured(1);
            const QString info =
                QString::fromLatin1(desktop.Run(QStringLiteral("xwininfo"), {"-id", id}).output);
            const bool shown = info.contains(QStringLiteral("Map State: IsViewable")) &&
                               info.contains(QStringLiteral("Override Redirect State: yes")) &&
                               !info.contains(QStringLiteral("Width: 1\n"));
            if (shown) {
                if (found)
                    return std::nullopt;
                found = id;
            }
        }
        return found;
    }
    QRect ScreenRect(const QString& id) const {
        return QRect(desktop.WindowInfo(id, QStringLiteral("Absolute upper-left X")).toInt(),
                     desktop.WindowInfo(id, QStringLiteral("Absolute upper-left Y")).toInt(),
                     desktop.WindowInfo(id, QStringLiteral("Width")).toInt(),
                     desktop.WindowInfo(id, QStringLiteral("Height")).toInt());
    }
    // Whether a window is a child of the root window itself, with no frame around it.
    bool Unframed(const QString& id) const {
        const QString tree = QString::fromLatin1(
            desktop.Run(QStringLiteral("xwininfo"), {"-tree", "-id", id}).output);
        return tree.contains(QRegularExpression(
            QStringLiteral("Parent window id: 0x[0-9a-f]+ \\(the root window\\)")));
    }
    bool ListedByTheWindowManager(const QString& id) const {
        return desktop.RootWindows("_NET_CLIENT_LIST").contains(id.toULongLong(nullptr, 0));
    }

    // The thumb's middle on the screen, once the popup shows one (and one other than other):
    // x for a horizontal popup, y for a vertical one.
    std::optional<int> ThumbOnScreen(const QString& popup, bool vertical,
                                     std::optional<int> other = {}) const {
        const QRect rect = ScreenRect(popup);
        std::optional<int> middle;
        WaitUntil(
            [&] {
                const QImage shot = desktop.Screenshot(popup);
                middle = shot.isNull() ? std::nullopt : ThumbMiddle(shot, vertical);
                if (middle)
                    *middle += vertical ? rect.top() : rect.left();
                return middle && middle != other;
            },
            TimeoutMs);
        return middle && middle != other ? middle : std::nullopt;
    }

    // How many pixels of the selection's colour an edit's text area shows.
    int SelectedPixels(int cell) const {
        const QRgb highlight = QGuiApplication::palette().color(QPalette::Highlight).rgb();
        const QImage text = Shot().copy(
            QRect(EditCorner(cell) + QPoint(2, 2), QSize(EditWidth - 40, EditHeight - 12)));
        int count = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                count += (text.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF);
        return count;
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

// Whether text is other with one character added somewhere.
bool IsWithOneMore(const QString& text, const QString& other, QChar added) {
    for (int at = 0; at < text.size(); ++at)
        if (text[at] == added && text.left(at) + text.mid(at + 1) == other)
            return true;
    return false;
}

TEST_F(GalleryOnScreen, DropButtonDragSetsTheValueWhileTheGalleryKeepsTheFocus) {
    ASSERT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == GalleryWindow(); }, TimeoutMs));
    const QRect button = DropButtonRect(DropDownCell);
    EXPECT_TRUE(ShowsGlyph(Shot(), button, DropDownGlyph));
    const QPoint origin = ClientOrigin();
    const QPoint press = button.center();
    const QPoint pressOnScreen = origin + press;

    MoveTo(press);
    Xdotool({"mousedown", "1"});
    std::optional<QString> popup;
    ASSERT_TRUE(WaitUntil([&] { return (popup = ShownPopup()).has_value(); }, TimeoutMs))
        << "no popup after the press";
    const QRect placed = ScreenRect(*popup);
    EXPECT_EQ(placed.top(), origin.y() + button.bottom() + 1) << "not on the button's bottom edge";
    EXPECT_EQ(placed.size(), QSize(150, 35));
    EXPECT_TRUE(Unframed(*popup));
    EXPECT_FALSE(ListedByTheWindowManager(*popup));
    EXPECT_TRUE(ListedByTheWindowManager(window));
    EXPECT_EQ(desktop.ActiveWindow(), GalleryWindow());
    const std::optional<int> thumb = ThumbOnScreen(*popup, false);
    ASSERT_TRUE(thumb) << "no thumb on the popup";
    EXPECT_EQ(*thumb, pressOnScreen.x()) << "the thumb is not under the pointer";
    const QImage shownPopup = desktop.Screenshot(*popup);
    EXPECT_TRUE(ShowsLabel(Shot(), ChangeLine, QStringLiteral("OnChange: none yet")))
        << "the press changed the value";

    // Along the track to the right: a higher value, and the thumb follows the pointer.
    MoveTo(press + QPoint(30, 0));
    const std::optional<QString> dragged = WaitForReport(QStringLiteral("seDropDown"));
    ASSERT_TRUE(dragged) << "the drag reported no change";
    EXPECT_GT(dragged->toDouble(), 40.0);
    const std::optional<int> moved = ThumbOnScreen(*popup, false, thumb);
    ASSERT_TRUE(moved) << "the thumb did not move";
    EXPECT_NEAR(*moved, pressOnScreen.x() + 30, 1) << "the thumb left the pointer";
    // The tick marks above the groove keep their colour, away from both places of the thumb.
    const QImage movedPopup = desktop.Screenshot(*popup);
    ASSERT_EQ(movedPopup.size(), shownPopup.size());
    const int thumbFrom = *thumb - placed.left() - 10;
    const int thumbTo = *moved - placed.left() + 10;
    int changedTicks = 0;
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < shownPopup.width() - 2; ++x)
            if ((x < thumbFrom || x > thumbTo) && shownPopup.pixel(x, y) != movedPopup.pixel(x, y))
                ++changedTicks;
    EXPECT_EQ(changedTicks, 0);
    EXPECT_EQ(desktop.ActiveWindow(), GalleryWindow());
    EXPECT_EQ(SelectedPixels(DropDownCell), 0) << "text selected while the popup shows";

    // A key typed during the drag lands in the spin edit, at its caret.
    Xdotool({"type", "5"});
    const std::optional<QString> typed = WaitForReport(QStringLiteral("seDropDown"), dragged);
    ASSERT_TRUE(typed) << "the key did not reach the spin edit";
    EXPECT_TRUE(IsWithOneMore(*typed, *dragged, '5')) << typed->toStdString();
    EXPECT_EQ(desktop.ActiveWindow(), GalleryWindow());

    MoveTo(press + QPoint(50, 0));
    const std::optional<QString> further = WaitForReport(QStringLiteral("seDropDown"), typed);
    ASSERT_TRUE(further);
    EXPECT_GT(further->toDouble(), dragged->toDouble());
    EXPECT_TRUE(ShownPopup()) << "the popup went during the drag";

    // The release hides the popup and selects the text; the value stays.
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitUntil(
        [&] { return desktop.WindowInfo(*popup, QStringLiteral("Map State")) == "IsUnMapped"; },
        TimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return SelectedPixels(DropDownCell) > 100; }, TimeoutMs))
        << "the text is not selected after the release";
    EXPECT_EQ(ReportedText(Shot(), QStringLiteral("seDropDown")), further);
    EXPECT_EQ(desktop.ActiveWindow(), GalleryWindow());
}

TEST_F(GalleryOnScreen, VerticalPopupOpensRightOfTheButtonLevelWithThePointer) {
    ASSERT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == GalleryWindow(); }, TimeoutMs));
    const QRect button = DropButtonRect(DropLeftCell);
    EXPECT_TRUE(ShowsGlyph(Shot(), button, DropLeftGlyph));
    const QPoint origin = ClientOrigin();
    const QPoint press = button.center();

    MoveTo(press);
    Xdotool({"mousedown", "1"});
    std::optional<QString> popup;
    ASSERT_TRUE(WaitUntil([&] { return (popup = ShownPopup()).has_value(); }, TimeoutMs))
        << "no popup after the press";
    const QRect placed = ScreenRect(*popup);
    EXPECT_EQ(placed.left(), origin.x() + button.right() + 1) << "not on the button's right edge";
    EXPECT_EQ(placed.size(), QSize(35, 150));
    EXPECT_TRUE(Unframed(*popup));
    EXPECT_FALSE(ListedByTheWindowManager(*popup));
    const std::optional<int> thumb = ThumbOnScreen(*popup, true);
    ASSERT_TRUE(thumb) << "no thumb on the popup";
    EXPECT_EQ(*thumb, origin.y() + press.y());

    // Upwards raises the value.
    MoveTo(press - QPoint(0, 20));
    const std::optional<QString> dragged = WaitForReport(QStringLiteral("seDropLeft"));
    ASSERT_TRUE(dragged);
    EXPECT_GT(dragged->toDouble(), 60.0);
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitUntil(
        [&] { return desktop.WindowInfo(*popup, QStringLiteral("Map State")) == "IsUnMapped"; },
        TimeoutMs));
    EXPECT_EQ(desktop.ActiveWindow(), GalleryWindow());
}
