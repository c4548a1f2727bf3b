// A program that links the spin edit's shared library and loads a form through the Designer
// plugin: the plugin makes its spin edits from the same library, so they are of the program's
// own class, with one meta-object for the class and one for the namespace's enumerations.

#include "controls/QorSpinEdit.h"
#include "platform/widgets/Orientation.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FormThroughThePlugin, HoldsSpinEditsOfTheProgramsOwnClass) {
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(NERILO_DESIGNER_PLUGIN)).absolutePath());
    QFile file(QStringLiteral(NERILO_SOURCE_DIR "/tests/designer/SpinEdit.ui"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();

    auto* edit = form->findChild<nerilo::TQorSpinEdit*>(QStringLiteral("densityEdit"));
    ASSERT_NE(edit, nullptr) << "the form's spin edit is of another copy of the class";
    EXPECT_EQ(edit->metaObject(), &nerilo::TQorSpinEdit::staticMetaObject);
    // The program's own code on the plugin's object: the form's value, read by the class.
    EXPECT_EQ(edit->Value(), 7.5);

    // The orientation properties name the namespace's one meta-object, as the program sees it.
    const QMetaObject* meta = edit->metaObject();
    const QMetaEnum orientation =
        meta->property(meta->indexOfProperty("trackBarOrientation")).enumerator();
    ASSERT_TRUE(orientation.isValid());
    EXPECT_EQ(orientation.enclosingMetaObject(),
              QMetaEnum::fromType<nerilo::TTrackBarOrientation>().enclosingMetaObject());
    EXPECT_EQ(orientation.enclosingMetaObject(), &nerilo::staticMetaObject);
}

} // namespace
