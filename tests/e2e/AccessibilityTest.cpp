// The real program and the gallery as a screen reader hears them: a private session bus with
// the desktop's accessibility bus, read by an AT-SPI client (accessibility_reader.py), which
// also sends input (steps of the density box; a held press, a drag and the release on each of
// the gallery's drop buttons) and records the value-changed events that follow; and the density
// box's context menu as it shows, in English and in German (context_menu_reader.py).

#include "tests/e2e/Desktop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Node {
    QString role;
    QString name;
    QJsonArray path;
    QJsonObject object;
};

// True when path lies under ancestor in the tree.
bool IsUnder(const QJsonArray& path, const QJsonArray& ancestor) {
    if (path.size() <= ancestor.size())
        return false;
    for (qsizetype i = 0; i < ancestor.size(); ++i)
        if (path[i] != ancestor[i])
            return false;
    return true;
}

// The tree the reader walked, from the report or from one of its steps.
std::vector<Node> TreeOf(const QJsonObject& holder) {
    std::vector<Node> tree;
    for (const QJsonValue& value : holder.value(QStringLiteral("tree")).toArray()) {
        const QJsonObject object = value.toObject();
        tree.push_back({object.value(QStringLiteral("role")).toString(),
                        object.value(QStringLiteral("name")).toString(),
                        object.value(QStringLiteral("path")).toArray(), object});
    }
    return tree;
}

// The one node of that role and name in tree (under ancestor, when given).
std::optional<Node> FindIn(const std::vector<Node>& tree, const QString& role, const QString& name,
                           const std::optional<Node>& ancestor) {
    std::optional<Node> found;
    for (const Node& node : tree)
        if (node.role == role && node.name == name &&
            (!ancestor || IsUnder(node.path, ancestor->path))) {
            if (found)
                return std::nullopt;
            found = node;
        }
    return found;
}

bool Showing(const Node& node) {
    return node.object.value(QStringLiteral("showing")).toBool();
}

bool HasState(const Node& node, const char* state) {
    return node.object.value(QStringLiteral("states"))
        .toArray()
        .contains(QJsonValue(QString::fromLatin1(state)));
}

// The programs the reader starts.
struct MainProgram {
    static constexpr const char* Executable = NERILO_PROGRAM;
};
struct GalleryProgram {
    static constexpr const char* Executable = NERILO_GALLERY;
};

// One reading of a program for the whole suite: its desktop, and the report the reader wrote.
template <class Subject> class Reading : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop = std::make_unique<Desktop>();
        if (!desktop->Ready())
            return;
        report = desktop->ReadOverAccessibilityBus(QStringLiteral("accessibility_reader.py"),
                                                   {QString::fromUtf8(Subject::Executable)});
    }
    static void TearDownTestSuite() {
        desktop.reset();
        report = {};
    }

    void SetUp() override {
        ASSERT_TRUE(desktop->Ready()) << desktop->Failure().toStdString();
        ASSERT_TRUE(report.contains(QStringLiteral("tree")))
            << "the reader saw no program: "
            << report.value(QStringLiteral("error")).toString().toStdString();
        tree = TreeOf(report);
    }

    // The one node of that role and name (under ancestor, when given).
    std::optional<Node> Find(const QString& role, const QString& name,
                             const std::optional<Node>& ancestor = std::nullopt) const {
        return FindIn(tree, role, name, ancestor);
    }

    static QJsonObject Step(const QString& action) {
        for (const QJsonValue& step : report.value(QStringLiteral("steps")).toArray())
            if (step.toObject().value(QStringLiteral("action")).toString() == action)
                return step.toObject();
        return {};
    }

    static inline std::unique_ptr<Desktop> desktop;
    static inline QJsonObject report;
    std::vector<Node> tree;
};

using Accessibility = Reading<MainProgram>;
using GalleryAccessibility = Reading<GalleryProgram>;

void ExpectValue(const QJsonObject& node, double current, double minimum, double maximum,
                 double step) {
    const QJsonObject value = node.value(QStringLiteral("value")).toObject();
    ASSERT_FALSE(value.isEmpty()) << "no value interface";
    EXPECT_EQ(value.value(QStringLiteral("current")).toDouble(), current);
    EXPECT_EQ(value.value(QStringLiteral("minimum")).toDouble(), minimum);
    EXPECT_EQ(value.value(QStringLiteral("maximum")).toDouble(), maximum);
    EXPECT_EQ(value.value(QStringLiteral("step")).toDouble(), step);
}

QStringList Targets(const QJsonObject& node, const QString& relation) {
    QStringList targets;
    for (const QJsonValue& value : node.value(QStringLiteral("relations")).toArray())
        if (value.toObject().value(QStringLiteral("type")).toString() == relation)
            for (const QJsonValue& target :
                 value.toObject().value(QStringLiteral("targets")).toArray())
                targets << target.toString();
    return targets;
}

TEST_F(Accessibility, WindowIsAFrameNamedByItsCaptionHoldingTheButtonAndThePicture) {
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front().role, QStringLiteral("application"));
    const std::optional<Node> frame = Find(QStringLiteral("frame"), QStringLiteral("Nerilo"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Find(QStringLiteral("push button"), QStringLiteral("Button1"), frame));
    const std::optional<Node> picture =
        Find(QStringLiteral("image"), QStringLiteral("Image1"), frame);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->object.value(QStringLiteral("extents")).toArray().at(2).toInt(), 512);
}

TEST_F(Accessibility, DensityBoxIsASpinButtonLabelledDensityWithItsValueAndRange) {
    const std::optional<Node> spin = Find(QStringLiteral("spin button"), QStringLiteral("Density"));
    ASSERT_TRUE(spin);
    ExpectValue(spin->object, 4, 1, 8, 1);
    EXPECT_EQ(spin->object.value(QStringLiteral("text")).toString(), QStringLiteral("4"));
    EXPECT_EQ(Targets(spin->object, QStringLiteral("labelled-by")),
              QStringList(QStringLiteral("label:Density")));
    const std::optional<Node> label = Find(QStringLiteral("label"), QStringLiteral("Density"));
    ASSERT_TRUE(label);
    EXPECT_EQ(Targets(label->object, QStringLiteral("label-for")),
              QStringList(QStringLiteral("spin button:Density")));

    EXPECT_TRUE(Find(QStringLiteral("push button"), QStringLiteral("Up"), spin));
    EXPECT_TRUE(Find(QStringLiteral("push button"), QStringLiteral("Down"), spin));
    const std::optional<Node> gauge =
        Find(QStringLiteral("slider"), QStringLiteral("Density"), spin);
    ASSERT_TRUE(gauge);
    ExpectValue(gauge->object, 4, 1, 8, 1);
}

void ExpectEveryShownControlNamed(const std::vector<Node>& tree) {
    for (const Node& node : tree) {
        if (!Showing(node) || node.role == QStringLiteral("panel"))
            continue;
        EXPECT_FALSE(node.name.isEmpty()) << node.role.toStdString() << " without a name";
        EXPECT_NE(node.role, QStringLiteral("filler")) << node.name.toStdString();
    }
}

TEST_F(Accessibility, EveryShownControlHasANameOnlyGroupingsGoWithout) {
    ExpectEveryShownControlNamed(tree);
}

struct StepRow {
    const char* action;
    double value;
    const char* text;
};

void PrintTo(const StepRow& row, std::ostream* out) {
    *out << row.action;
}

class AccessibilityStep : public Accessibility, public testing::WithParamInterface<StepRow> {};

// Each input after the one before: 4, then the up arrow, the Up key, "3" typed over the text,
// and a drag on the gauge from its left end to beyond its right end.
TEST_P(AccessibilityStep, AnnouncesTheNewValue) {
    const StepRow& row = GetParam();
    const QJsonObject step = Step(QString::fromLatin1(row.action));
    ASSERT_FALSE(step.isEmpty()) << "the reader did not " << row.action;
    EXPECT_EQ(step.value(QStringLiteral("value")).toDouble(), row.value);
    EXPECT_EQ(step.value(QStringLiteral("text")).toString(), QString::fromLatin1(row.text));
    const QJsonArray events = step.value(QStringLiteral("events")).toArray();
    ASSERT_FALSE(events.isEmpty()) << "no value-changed event";
    QStringList sources;
    for (const QJsonValue& event : events)
        sources << event.toObject().value(QStringLiteral("role")).toString() + ":" +
                       event.toObject().value(QStringLiteral("name")).toString();
    EXPECT_TRUE(sources.contains(QStringLiteral("spin button:Density")))
        << sources.join(", ").toStdString();
    EXPECT_TRUE(sources.contains(QStringLiteral("slider:Density")))
        << sources.join(", ").toStdString();
    const QJsonObject last = events.last().toObject();
    EXPECT_EQ(last.value(QStringLiteral("value")).toDouble(), row.value);
}

INSTANTIATE_TEST_SUITE_P(Inputs, AccessibilityStep,
                         testing::Values(StepRow{"click Up", 5, "5"}, StepRow{"key Up", 6, "6"},
                                         StepRow{"type 3", 3, "3"},
                                         StepRow{"drag gauge right", 8, "8"}),
                         [](const testing::TestParamInfo<StepRow>& info) {
                             QString name = QString::fromLatin1(info.param.action);
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

// --- The gallery ------------------------------------------------------------------------------

TEST_F(GalleryAccessibility, WindowIsAFrameNamedByItsCaptionWithNoPopupBeforeAPress) {
    const std::optional<Node> frame =
        Find(QStringLiteral("frame"), QStringLiteral("Nerilo spin edit gallery"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->path.size(), 1);
    for (const Node& node : tree) {
        const bool otherWindow = node.path.size() == 1 && node.name != frame->name;
        EXPECT_FALSE(otherWindow && Showing(node)) << node.name.toStdString() << " shows";
    }
    ExpectEveryShownControlNamed(tree);
}

// Over the bus each box is heard as the value its text reads as, also where the text is not a
// plain number: the scientific form of Precision -1, the unit, a negative value.
TEST_F(GalleryAccessibility, EachBoxIsHeardAsItsTextReads) {
    const std::vector<std::pair<QString, double>> boxes{
        {QStringLiteral("Precision -1: four significant digits, 0..1000000"), 12350},
        {QStringLiteral("Unit \"cm\""), 4},
        {QStringLiteral("Precision 2"), 12.5},
        {QStringLiteral("Gauge around the centre 0, over -10..10"), -4}};
    for (const auto& [caption, value] : boxes) {
        SCOPED_TRACE(caption.toStdString());
        const std::optional<Node> spin = Find(QStringLiteral("spin button"), caption);
        ASSERT_TRUE(spin);
        EXPECT_EQ(spin->object.value(QStringLiteral("value"))
                      .toObject()
                      .value(QStringLiteral("current"))
                      .toDouble(),
                  value);
    }
}

// A spin edit of the gallery with a drop button, over 0..100 with Increment 1; its popup's track
// bar runs over 1000 positions, the maximum at the top of a vertical one.
struct PopupRow {
    const char* name;
    const char* caption;
    double value;
    bool vertical;
};

void PrintTo(const PopupRow& row, std::ostream* out) {
    *out << row.name;
}

// The track bar position that shows a value of the range 0..100, in either orientation: the
// vertical bar has its minimum at the bottom, so a reader hears the value's own scale.
double PositionFor(const PopupRow& /*row*/, double value) {
    return 10 * value;
}

const QString DropButtonName = QStringLiteral("Track bar");

class GalleryPopup : public GalleryAccessibility, public testing::WithParamInterface<PopupRow> {
protected:
    QString Caption() const { return QString::fromUtf8(GetParam().caption); }
    QJsonObject PopupStep(const char* action) const {
        return Step(QString::fromLatin1(action) + u' ' + Caption());
    }
    // The spin edit, its drop button, the popup window and its track bar in a tree; the popup's
    // are nullopt where the tree has none.
    struct Parts {
        std::optional<Node> spin, dropButton, popup, trackBar;
    };
    Parts PartsIn(const std::vector<Node>& in) const {
        Parts parts;
        parts.spin = FindIn(in, QStringLiteral("spin button"), Caption(), std::nullopt);
        if (parts.spin)
            parts.dropButton =
                FindIn(in, QStringLiteral("push button"), DropButtonName, parts.spin);
        parts.popup = FindIn(in, QStringLiteral("frame"), Caption(), std::nullopt);
        if (parts.popup)
            parts.trackBar = FindIn(in, QStringLiteral("slider"), Caption(), parts.popup);
        return parts;
    }
};

TEST_P(GalleryPopup, SpinEditReadsWithItsGaugeAndADropButtonNamedTrackBar) {
    const PopupRow& row = GetParam();
    const Parts parts = PartsIn(tree);
    ASSERT_TRUE(parts.spin);
    ExpectValue(parts.spin->object, row.value, 0, 100, 1);
    EXPECT_EQ(Targets(parts.spin->object, QStringLiteral("labelled-by")),
              QStringList(QStringLiteral("label:") + Caption()));
    const std::optional<Node> gauge = Find(QStringLiteral("slider"), Caption(), parts.spin);
    ASSERT_TRUE(gauge);
    ExpectValue(gauge->object, row.value, 0, 100, 1);

    ASSERT_TRUE(parts.dropButton);
    EXPECT_TRUE(Showing(*parts.dropButton));
    // Qt 6.4 passes no has-popup state on to the bus (6.8 does); the role's localized name, Qt's
    // own, says there is one either way.
    EXPECT_EQ(parts.dropButton->object.value(QStringLiteral("localized_role")).toString(),
              QStringLiteral("button with drop down"));
    if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)) {
        EXPECT_TRUE(HasState(*parts.dropButton, "has-popup"));
    }
    EXPECT_FALSE(HasState(*parts.dropButton, "pressed"));
    EXPECT_TRUE(!parts.popup || !Showing(*parts.popup)) << "a popup before the press";
}

TEST_P(GalleryPopup, HeldPressShowsThePopupWithItsTrackBarAtTheValue) {
    const PopupRow& row = GetParam();
    const QJsonObject press = PopupStep("press");
    ASSERT_FALSE(press.isEmpty()) << "the reader did not press " << row.caption;
    const std::vector<Node> shown = TreeOf(press);
    const Parts parts = PartsIn(shown);
    ASSERT_TRUE(parts.popup) << "no popup window in the tree";
    EXPECT_TRUE(Showing(*parts.popup));
    EXPECT_EQ(parts.popup->path.size(), 1) << "not a window of its own";
    ASSERT_TRUE(parts.trackBar);
    EXPECT_TRUE(Showing(*parts.trackBar));
    ExpectValue(parts.trackBar->object, PositionFor(row, row.value), 0, 1000, 1);
    ASSERT_TRUE(parts.dropButton);
    EXPECT_TRUE(HasState(*parts.dropButton, "pressed"));
    EXPECT_EQ(press.value(QStringLiteral("value")).toDouble(), row.value)
        << "the press changed the value";
    ExpectEveryShownControlNamed(shown);
}

// An event's source as "role:name in window".
QStringList Sources(const QJsonArray& events) {
    QStringList sources;
    for (const QJsonValue& value : events) {
        const QJsonObject event = value.toObject();
        sources << event.value(QStringLiteral("role")).toString() + u':' +
                       event.value(QStringLiteral("name")).toString() + QStringLiteral(" in ") +
                       event.value(QStringLiteral("window")).toString();
    }
    return sources;
}

// The value of the last event from that source.
std::optional<double> LastValue(const QJsonArray& events, const QString& source) {
    const QStringList sources = Sources(events);
    const qsizetype at = sources.lastIndexOf(source);
    if (at < 0)
        return std::nullopt;
    return events[at].toObject().value(QStringLiteral("value")).toDouble();
}

// Right along a horizontal popup, up a vertical one: a higher value either way.
TEST_P(GalleryPopup, DragAnnouncesTheNewValueOnTheSpinEditItsGaugeAndTheTrackBar) {
    const PopupRow& row = GetParam();
    const QJsonObject drag = PopupStep("drag");
    ASSERT_FALSE(drag.isEmpty()) << "the reader did not drag " << row.caption;
    const double value = drag.value(QStringLiteral("value")).toDouble();
    EXPECT_GT(value, row.value);
    EXPECT_EQ(drag.value(QStringLiteral("text")).toString(), QString::number(value, 'f', 2));

    const QJsonArray events = drag.value(QStringLiteral("events")).toArray();
    const QString inGallery = QStringLiteral(" in Nerilo spin edit gallery");
    const QString inPopup = QStringLiteral(" in ") + Caption();
    const std::optional<double> spinEvent =
        LastValue(events, QStringLiteral("spin button:") + Caption() + inGallery);
    const std::optional<double> gaugeEvent =
        LastValue(events, QStringLiteral("slider:") + Caption() + inGallery);
    const std::optional<double> trackEvent =
        LastValue(events, QStringLiteral("slider:") + Caption() + inPopup);
    ASSERT_TRUE(spinEvent && gaugeEvent && trackEvent) << Sources(events).join(", ").toStdString();
    EXPECT_EQ(*spinEvent, value);
    EXPECT_EQ(*gaugeEvent, value);

    const Parts parts = PartsIn(TreeOf(drag));
    ASSERT_TRUE(parts.popup && parts.trackBar);
    EXPECT_TRUE(Showing(*parts.popup)) << "the popup went during the drag";
    const double position = parts.trackBar->object.value(QStringLiteral("value"))
                                .toObject()
                                .value(QStringLiteral("current"))
                                .toDouble();
    EXPECT_EQ(*trackEvent, position);
    // The thumb's position is the value rounded to whole positions.
    EXPECT_NEAR(position, PositionFor(row, value), 0.5);
    ASSERT_TRUE(parts.dropButton);
    EXPECT_TRUE(HasState(*parts.dropButton, "pressed")) << "the drop button came up";
}

TEST_P(GalleryPopup, ReleaseHidesThePopupAndTheBoxKeepsItsValue) {
    const PopupRow& row = GetParam();
    const QJsonObject drag = PopupStep("drag");
    const QJsonObject release = PopupStep("release");
    ASSERT_FALSE(drag.isEmpty() || release.isEmpty())
        << "the reader did not drag and release " << row.caption;
    EXPECT_EQ(release.value(QStringLiteral("value")).toDouble(),
              drag.value(QStringLiteral("value")).toDouble());
    EXPECT_EQ(release.value(QStringLiteral("text")).toString(),
              drag.value(QStringLiteral("text")).toString());

    const std::vector<Node> after = TreeOf(release);
    const Parts parts = PartsIn(after);
    // Hidden, or gone from the tree.
    if (parts.popup) {
        EXPECT_FALSE(Showing(*parts.popup));
        for (const Node& node : after)
            EXPECT_FALSE(IsUnder(node.path, parts.popup->path) && Showing(node))
                << node.role.toStdString() << " still shows";
    }
    ASSERT_TRUE(parts.dropButton);
    EXPECT_FALSE(HasState(*parts.dropButton, "pressed"));
}

INSTANTIATE_TEST_SUITE_P(
    DropButtons, GalleryPopup,
    testing::Values(PopupRow{"Horizontal", "Drop button, horizontal popup", 40, false},
                    PopupRow{"Vertical", "Drop button, vertical popup", 60, true}),
    [](const testing::TestParamInfo<PopupRow>& info) { return std::string(info.param.name); });

// --- The density box's context menu -----------------------------------------------------------

// The menu that a right click on the density box opens, read by context_menu_reader.py while it
// shows, once in English and once in German.
struct MenuRow {
    const char* name;
    const char* language;
};

void PrintTo(const MenuRow& row, std::ostream* out) {
    *out << row.name;
}

class ContextMenu : public testing::TestWithParam<MenuRow> {
protected:
    static void SetUpTestSuite() {
        desktop = std::make_unique<Desktop>();
        if (!desktop->Ready())
            return;
        for (const char* language : {"en", "de"}) {
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
            reports[language] =
                desktop->ReadOverAccessibilityBus(QStringLiteral("context_menu_reader.py"),
                                                  {QStringLiteral(NERILO_PROGRAM)}, environment);
        }
    }
    static void TearDownTestSuite() {
        desktop.reset();
        reports.clear();
    }

    // An entry as Qt labels it in the row's language, as a screen reader hears it: without the
    // mnemonic's "&".
    static QString Heard(const QTranslator& translator, const char* source) {
        QString label = translator.translate("QLineEdit", source);
        if (label.isEmpty())
            label = QString::fromLatin1(source);
        return label.remove(u'&');
    }

    static inline std::unique_ptr<Desktop> desktop;
    static inline std::map<std::string, QJsonObject> reports;
};

TEST_P(ContextMenu, ShowsOnTheBusWithQtsEntriesInTheUsersLanguageAndEscapeClosesIt) {
    ASSERT_TRUE(desktop->Ready()) << desktop->Failure().toStdString();
    const QJsonObject report = reports[GetParam().language];
    ASSERT_TRUE(report.contains(QStringLiteral("menu")))
        << "no menu: " << report.value(QStringLiteral("error")).toString().toStdString();
    const QJsonObject menu = report.value(QStringLiteral("menu")).toObject();
    const QString role = menu.value(QStringLiteral("role")).toString();
    EXPECT_TRUE(role == QStringLiteral("popup-menu") || role == QStringLiteral("menu"))
        << role.toStdString();
    QStringList entries;
    for (const QJsonValue& value : menu.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("role")).toString() == QStringLiteral("menu-item"))
            entries << entry.value(QStringLiteral("name")).toString().section(u'\t', 0, 0);
    }

    const bool english = QString::fromLatin1(GetParam().language) == QStringLiteral("en");
    QTranslator translator;
    if (!english) {
        ASSERT_TRUE(translator.load(QLocale(QString::fromLatin1(GetParam().language)),
                                    QStringLiteral("qtbase"), QStringLiteral("_"),
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    for (const char* source : {"Cu&t", "&Copy", "&Paste"}) {
        const QString heard = Heard(translator, source);
        EXPECT_TRUE(entries.contains(heard))
            << heard.toStdString() << " not in " << entries.join(u", ").toStdString();
    }
    EXPECT_EQ(Heard(translator, "Cu&t") == QStringLiteral("Cut"), english);
    EXPECT_TRUE(report.value(QStringLiteral("closed")).toBool()) << "Escape left the menu open";
}

INSTANTIATE_TEST_SUITE_P(Languages, ContextMenu,
                         testing::Values(MenuRow{"English", "en"}, MenuRow{"German", "de"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
