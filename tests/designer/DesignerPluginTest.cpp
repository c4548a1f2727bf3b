// The spin edit's Designer plugin as Designer and QUiLoader see it: its entry in the widget box,
// a .ui form holding a spin edit, loaded with its published properties applied, and a dialog
// whose layout places two of them.

#include "tests/designer/BodyPlaces.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTest>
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
// The dialog that designer-form-tests compiles through uic.
const QString DialogFile = QStringLiteral(NERILO_SOURCE_DIR "/tests/designer/SpinEditDialog.ui");

std::string Str(const QString& text) {
    return text.toStdString();
}

// The plugin built here, or the one NERILO_DESIGNER_PLUGIN names (an installed copy).
QString PluginFile() {
    const QByteArray named = qgetenv("NERILO_DESIGNER_PLUGIN");
    return named.isEmpty() ? QStringLiteral(NERILO_DESIGNER_PLUGIN) : QString::fromLocal8Bit(named);
}

// A form loaded with the plugin's folder as QUiLoader's only plugin path.
std::unique_ptr<QWidget> LoadForm(QUiLoader& loader, const QString& path = FormFile) {
    QFile file(path);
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
    EXPECT_FALSE(widget->icon().isNull());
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
    for (const char* name : {"labelText", "value", "minimum", "maximum", "singleStep", "precision",
                             "suffix", "editorEnabled", "trackBarEnabled", "trackBarWidth",
                             "gaugeHeight", "gaugeMinimum", "gaugeMaximum", "incrementGauge",
                             "gaugeAroundCenter", "gaugeBeginColor", "gaugeEndColor"}) {
        const int index = edit->metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        const QMetaProperty property = edit->metaObject()->property(index);
        EXPECT_TRUE(property.isWritable() && property.isDesignable()) << name;
    }
    // The orientations are enumerations, which Designer offers by their names.
    for (const char* name : {"trackBarOrientation", "upDownOrientation"}) {
        const QMetaProperty property =
            edit->metaObject()->property(edit->metaObject()->indexOfProperty(name));
        ASSERT_TRUE(property.isEnumType()) << name;
        EXPECT_TRUE(property.isWritable() && property.isDesignable()) << name;
        EXPECT_EQ(property.enumerator().keyCount(), 2) << name;
    }
    EXPECT_STREQ(edit->metaObject()
                     ->property(edit->metaObject()->indexOfProperty("trackBarOrientation"))
                     .enumerator()
                     .valueToKey(1),
                 "trVertical");
    // Designer's colour editor, and the default a system colour: no QColor of its own.
    for (const char* name : {"gaugeBeginColor", "gaugeEndColor"}) {
        const QMetaProperty property =
            edit->metaObject()->property(edit->metaObject()->indexOfProperty(name));
        EXPECT_EQ(property.metaType(), QMetaType::fromType<QColor>()) << name;
        EXPECT_FALSE(edit->property(name).value<QColor>().isValid()) << name;
    }
    // The defaults Designer shows for a new one.
    EXPECT_EQ(edit->property("value").toDouble(), 0);
    EXPECT_EQ(edit->property("maximum").toDouble(), 100);
    EXPECT_EQ(edit->property("precision").toInt(), 2);
    EXPECT_EQ(edit->property("trackBarEnabled").toBool(), true);
    EXPECT_EQ(Str(qobject_cast<QLineEdit*>(edit)->text()), "0.00");
}

TEST_F(DesignerPlugin, FormLoadsWithTheSpinEditsPropertiesApplied) {
    const std::unique_ptr<QWidget> form = LoadForm(loader);
    ASSERT_NE(form, nullptr) << Str(loader.errorString());
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("densityEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->metaObject()->className(), "nerilo::TQorSpinEdit");

    const std::vector<std::pair<const char*, QVariant>> expected = {
        {"labelText", QStringLiteral("Density")},
        {"precision", 1},
        {"suffix", QStringLiteral("cm")},
        {"minimum", -5.0},
        {"maximum", 20.0},
        {"singleStep", 0.5},
        {"value", 7.5},
        {"editorEnabled", false},
        {"trackBarEnabled", false},
        {"trackBarWidth", 220},
        {"gaugeHeight", 8},
        {"gaugeMinimum", -2.0},
        {"gaugeMaximum", 12.0},
        {"incrementGauge", 0.25},
        {"gaugeAroundCenter", 2.0},
        {"gaugeBeginColor", QColor(255, 0, 0)},
        {"gaugeEndColor", QColor(0, 255, 0)},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(edit->property(name), value) << name;
    // The orientations as their numbers: 1 is trVertical, 0 udHorizontal.
    EXPECT_EQ(edit->property("trackBarOrientation").toInt(), 1);
    EXPECT_EQ(edit->property("upDownOrientation").toInt(), 0);
    // The value is the text: formatted with the precision and the unit from the form.
    EXPECT_EQ(Str(edit->text()), "7.5 cm");
    EXPECT_EQ(edit->geometry(), QRect(20, 30, 150, 30));
}

// The dialog that uic's code builds in designer-form-tests, here through the plugin: the
// properties applied, the signal there for a connection by name, and the layout's places.
TEST_F(DesignerPlugin, DialogLoadsWithItsSignalsAndProperties) {
    const std::unique_ptr<QWidget> dialog = LoadForm(loader, DialogFile);
    ASSERT_NE(dialog, nullptr) << Str(loader.errorString());
    auto* length = dialog->findChild<QLineEdit*>(QStringLiteral("lengthEdit"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(Str(length->text()), "12.5 cm");
    EXPECT_EQ(length->property("gaugeBeginColor"), QColor(255, 0, 0));
    EXPECT_FALSE(length->property("gaugeEndColor").value<QColor>().isValid());

    QSignalSpy spy(length, SIGNAL(valueChanged(double)));
    ASSERT_TRUE(spy.isValid());
    length->setProperty("value", 20.0);
    length->setProperty("value", 20.0);
    length->setProperty("value", 80.0);
    ASSERT_EQ(spy.size(), 2) << "a new value each, none for the same";
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 20);
    EXPECT_EQ(spy.at(1).at(0).toDouble(), 50) << "held to the maximum";
}

TEST_F(DesignerPlugin, DialogLaysOutTheBodiesAtEachSize) {
    const std::unique_ptr<QWidget> dialog = LoadForm(loader, DialogFile);
    ASSERT_NE(dialog, nullptr) << Str(loader.errorString());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    for (const QSize size : {QSize(300, 140), QSize(460, 220)}) {
        dialog->resize(size);
        QCoreApplication::processEvents();
        for (const char* name : {"lengthEdit", "angleEdit"}) {
            const auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_TRUE(BodyFitsTheEdit(*edit, edit->property("gaugeHeight").toInt()))
                << name << " in " << size.width() << "x" << size.height();
        }
    }
}

} // namespace
