// The spin edit's Designer plugin as Designer and QUiLoader see it: its entry in the widget box,
// and a .ui form holding a spin edit, loaded with its published properties applied.

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The form, with every property whose value differs from the control's default.
const QString FormFile = QStringLiteral(NERILO_SOURCE_DIR "/tests/designer/SpinEdit.ui");

std::string Str(const QString& text) {
    return text.toStdString();
}

// The plugin built here, or the one NERILO_DESIGNER_PLUGIN names (an installed copy).
QString PluginFile() {
    const QByteArray named = qgetenv("NERILO_DESIGNER_PLUGIN");
    return named.isEmpty() ? QStringLiteral(NERILO_DESIGNER_PLUGIN) : QString::fromLocal8Bit(named);
}

// The form loaded with the plugin's folder as QUiLoader's only plugin path.
std::unique_ptr<QWidget> LoadForm(QUiLoader& loader) {
    QFile file(FormFile);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::unique_ptr<QWidget>(loader.load(&file));
}

class DesignerPlugin : public testing::Test {
protected:
    void SetUp() override {
        loader.clearPluginPaths();
        loader.addPluginPath(QFileInfo(PluginFile()).absolutePath());
    }
    QUiLoader loader;
};

TEST_F(DesignerPlugin, PutsTheSpinEditInTheWidgetBox) {
    QPluginLoader plugin(PluginFile());
    auto* widget = qobject_cast<QDesignerCustomWidgetInterface*>(plugin.instance());
    ASSERT_NE(widget, nullptr) << Str(plugin.errorString());
    EXPECT_EQ(Str(widget->name()), "nerilo::TQorSpinEdit");
    EXPECT_EQ(Str(widget->includeFile()), "controls/QorSpinEdit.h");
    EXPECT_FALSE(widget->group().isEmpty());
    EXPECT_FALSE(widget->isContainer());
    // Designer drops the widget the XML describes: it must name the plugin's class.
    QXmlStreamReader xml(widget->domXml());
    while (xml.readNextStartElement() && xml.name() != QStringLiteral("widget")) {
    }
    EXPECT_EQ(Str(xml.attributes().value(QStringLiteral("class")).toString()),
              "nerilo::TQorSpinEdit");

    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("nerilo::TQorSpinEdit")));
}

TEST_F(DesignerPlugin, CreatedSpinEditPublishesItsProperties) {
    QWidget parent;
    QWidget* edit = loader.createWidget(QStringLiteral("nerilo::TQorSpinEdit"), &parent);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), &parent);
    EXPECT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
    for (const char* name :
         {"Value", "MinValue", "MaxValue", "Increment", "Precision", "ValueUnit", "EditorEnabled",
          "TrackBarEnabled", "TrackBarWidth", "GaugeHeight", "GaugeMinValue", "GaugeMaxValue",
          "IncrementGauge", "GaugeAroundCenter", "GaugeBeginColor", "GaugeEndColor"}) {
        const int index = edit->metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        const QMetaProperty property = edit->metaObject()->property(index);
        EXPECT_TRUE(property.isWritable() && property.isDesignable()) << name;
    }
    // The orientations are enumerations, which Designer offers by their names.
    for (const char* name : {"TrackBarOrientation", "UpDownOrientation"}) {
        const QMetaProperty property =
            edit->metaObject()->property(edit->metaObject()->indexOfProperty(name));
        ASSERT_TRUE(property.isEnumType()) << name;
        EXPECT_TRUE(property.isWritable() && property.isDesignable()) << name;
        EXPECT_EQ(property.enumerator().keyCount(), 2) << name;
    }
    EXPECT_STREQ(edit->metaObject()
                     ->property(edit->metaObject()->indexOfProperty("TrackBarOrientation"))
                     .enumerator()
                     .valueToKey(1),
                 "trVertical");
    // The defaults Designer shows for a new one.
    EXPECT_EQ(edit->property("Value").toDouble(), 0);
    EXPECT_EQ(edit->property("MaxValue").toDouble(), 100);
    EXPECT_EQ(edit->property("Precision").toInt(), 2);
    EXPECT_EQ(Str(qobject_cast<QLineEdit*>(edit)->text()), "0.00");
}

TEST_F(DesignerPlugin, FormLoadsWithTheSpinEditsPropertiesApplied) {
    const std::unique_ptr<QWidget> form = LoadForm(loader);
    ASSERT_NE(form, nullptr) << Str(loader.errorString());
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("densityEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->metaObject()->className(), "nerilo::TQorSpinEdit");

    const std::vector<std::pair<const char*, QVariant>> expected = {
        {"Precision", 1},          {"ValueUnit", QStringLiteral("cm")},
        {"MinValue", -5.0},        {"MaxValue", 20.0},
        {"Increment", 0.5},        {"Value", 7.5},
        {"EditorEnabled", false},  {"TrackBarEnabled", false},
        {"TrackBarWidth", 220},    {"GaugeHeight", 8},
        {"IncrementGauge", 0.25},  {"GaugeAroundCenter", 2.0},
        {"GaugeBeginColor", 0xFF}, {"GaugeEndColor", 0xFF00},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Str(edit->property(name).toString()), Str(value.toString())) << name;
    // The orientations as their numbers: 1 is trVertical, 0 udHorizontal.
    EXPECT_EQ(edit->property("TrackBarOrientation").toInt(), 1);
    EXPECT_EQ(edit->property("UpDownOrientation").toInt(), 0);
    // The value is the text: formatted with the precision and the unit from the form.
    EXPECT_EQ(Str(edit->text()), "7.5 cm");
    EXPECT_EQ(edit->geometry(), QRect(20, 30, 150, 30));
}

} // namespace
