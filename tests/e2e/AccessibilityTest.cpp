// The real program as a screen reader hears it: a private session bus with the desktop's
// accessibility bus, read by an AT-SPI client (accessibility_reader.py), which also steps the
// density box and records the value-changed events that follow.

#include "tests/e2e/Desktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

constexpr int ReaderTimeoutMs = 120000;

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

class Accessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop = std::make_unique<Desktop>();
        if (!desktop->Ready())
            return;
        QTemporaryDir scratch;
        const QString reportPath = scratch.filePath(QStringLiteral("report.json"));
        QProcessEnvironment environment = desktop->Environment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Nothing of the caller's own buses: the run brings up its own.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        QProcess reader;
        reader.setProcessEnvironment(environment);
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral("dbus-run-session"),
                     {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                      QStringLiteral(NERILO_SOURCE_DIR "/tests/e2e/accessibility_reader.py"),
                      reportPath, QStringLiteral(NERILO_PROGRAM)});
        if (!reader.waitForFinished(ReaderTimeoutMs)) {
            reader.kill();
            reader.waitForFinished();
        }
        QFile file(reportPath);
        if (file.open(QIODevice::ReadOnly))
            report = QJsonDocument::fromJson(file.readAll()).object();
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
        for (const QJsonValue& value : report.value(QStringLiteral("tree")).toArray()) {
            const QJsonObject object = value.toObject();
            tree.push_back({object.value(QStringLiteral("role")).toString(),
                            object.value(QStringLiteral("name")).toString(),
                            object.value(QStringLiteral("path")).toArray(), object});
        }
    }

    // The one node of that role and name (under ancestor, when given).
    std::optional<Node> Find(const QString& role, const QString& name,
                             const std::optional<Node>& ancestor = std::nullopt) const {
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

TEST_F(Accessibility, EveryShownControlHasANameOnlyGroupingsGoWithout) {
    for (const Node& node : tree) {
        const bool showing = node.object.value(QStringLiteral("showing")).toBool();
        if (!showing || node.role == QStringLiteral("panel"))
            continue;
        EXPECT_FALSE(node.name.isEmpty()) << node.role.toStdString() << " without a name";
        EXPECT_NE(node.role, QStringLiteral("filler")) << node.name.toStdString();
    }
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

} // namespace
