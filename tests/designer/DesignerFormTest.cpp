// Designer forms built by the code uic writes (CMAKE_AUTOUIC), as a program that compiles its
// forms has them: a dialog with two spin edits in a QFormLayout above a button box, laid out at
// each size the dialog is given, and a form that sets every property Designer shows.

#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"
#include "tests/designer/BodyPlaces.h"
#include "tests/platform/PrintQString.h"
#include "ui_SpinEdit.h"
#include "ui_SpinEditDialog.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace nerilo;

namespace {

class DesignerForm : public testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator(u'.');
        form.setupUi(&dialog);
    }
    void TearDown() override { SetDecimalSeparator(FSeparator); }

    void Show() {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QChar FSeparator = DecimalSeparator();
    QDialog dialog;
    Ui::SpinEditDialog form;
};

TEST_F(DesignerForm, AppliesTheFormsProperties) {
    TQorSpinEdit& length = *form.lengthEdit;
    EXPECT_EQ(length.Text(), "12.5 cm");
    EXPECT_EQ(length.Value(), 12.5);
    EXPECT_EQ(length.MaxValue(), 50);
    EXPECT_EQ(length.Increment(), 0.5);
    EXPECT_EQ(length.GaugeBeginColor(), RGBToColor(255, 0, 0));
    EXPECT_EQ(length.GaugeEndColor(), clHighlight) << "not set: the system colour stays";
    EXPECT_TRUE(length.TrackBarEnabled());
    TQorSpinEdit& angle = *form.angleEdit;
    EXPECT_EQ(angle.Text(), "45");
    EXPECT_EQ(angle.MinValue(), -90);
    EXPECT_FALSE(angle.TrackBarEnabled());
    // Made on the form's widgets, which free them; the form has no component to own them.
    EXPECT_EQ(angle.Owner(), nullptr);
    EXPECT_TRUE(dialog.isAncestorOf(&angle));
}

TEST_F(DesignerForm, StepsAndSignalsInTheShownDialog) {
    Show();
    QSignalSpy spy(form.lengthEdit, &TQorSpinEdit::valueChanged);
    form.lengthEdit->setFocus();
    QTest::keyClick(form.lengthEdit, Qt::Key_PageUp);
    QTest::keyClick(form.lengthEdit, Qt::Key_Up);
    form.lengthEdit->SetValue(18);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 17.5);
    EXPECT_EQ(spy.at(1).at(0).toDouble(), 18);
    EXPECT_EQ(form.lengthEdit->Text(), "18.0 cm");
}

// The layout gives each edit its place and size, at every size of the dialog; each edit's
// body is laid out for it.
TEST_F(DesignerForm, BodiesFitTheirEditsAtEachSize) {
    Show();
    for (const QSize size : {QSize(300, 140), QSize(460, 220), QSize(240, 120)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        for (const TQorSpinEdit* edit : {form.lengthEdit, form.angleEdit}) {
            EXPECT_GT(edit->width(), 100) << "the layout's width";
            EXPECT_TRUE(BodyFitsTheEdit(*edit, edit->GaugeHeight()))
                << edit->objectName().toStdString() << " in " << size.width() << "x"
                << size.height();
        }
    }
}

// uic writes set + each property's name, with the enumerations and colours as the form holds
// them; every one of those setters exists and reaches the classic property.
TEST_F(DesignerForm, FormOfEveryPropertyCompilesAndSetsTheClassicProperties) {
    QWidget window;
    Ui::DensityForm form;
    form.setupUi(&window);
    const TQorSpinEdit& edit = *form.densityEdit;
    EXPECT_EQ(edit.EditLabel()->Caption(), "Density");
    EXPECT_EQ(edit.Text(), "7.5 cm");
    EXPECT_EQ(edit.MinValue(), -5);
    EXPECT_FALSE(edit.EditorEnabled());
    EXPECT_EQ(edit.TrackBarWidth(), 220);
    EXPECT_EQ(edit.TrackBarOrientation(), trVertical);
    EXPECT_EQ(edit.UpDownOrientation(), udHorizontal);
    EXPECT_EQ(edit.GaugeMinValue(), -2);
    EXPECT_EQ(edit.GaugeMaxValue(), 12);
    EXPECT_EQ(edit.IncrementGauge(), 0.25);
    EXPECT_EQ(edit.GaugeBeginColor(), RGBToColor(255, 0, 0));
    EXPECT_EQ(edit.GaugeEndColor(), RGBToColor(0, 255, 0));
    EXPECT_EQ(edit.geometry(), QRect(20, 30, 150, 30));
}

} // namespace
