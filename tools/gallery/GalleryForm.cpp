/*
 * Builds the window of spin edits in code and echoes their changes into one label. The constructor
 * hands its whole setup to ReadLayout as a lambda; there each AddEdit call creates an edit, places
 * it and ties it to EditChange, and the lines after the call set the properties that edit
 * demonstrates. FEdits is the shared state: its length picks the next grid cell and tab position,
 * so the order of the AddEdit calls is the layout. Once the edits exist, a loop over FEdits sets
 * their bounds again, and the change label and the client size follow.
 */
#include "tools/gallery/GalleryForm.h"

#include "app/MainForm.h"

#include <QCoreApplication>

namespace nerilo {

using namespace GalleryLayout;

// Starts null, and the constructor does not set it: whoever creates the form has to assign it.
TGalleryForm* GalleryForm = nullptr;

TGalleryForm::TGalleryForm(TComponent* owner)
    : TForm(owner) {
    ReadLayout([this] {
        // With the drop buttons in the second row, a vertical popup, which stands up to its
        // whole length above the press point at the low end of the range, still shows whole.
        SetLeft(24);
        SetTop(160);
        SetCaption(QCoreApplication::translate("TGalleryForm", "Nerilo spin edit gallery"));
        SetColor(clBtnFace);
        // The main program's font, so that an edit here is laid out as the "Density" box is.
        setFont(MainFormFont());

        // Inserting a call here moves every later edit one cell on, and Edits() in the header
        // promises the same order as the fields. The grid has 5 x 3 = 15 cells and 14 are taken; a
        // sixteenth edit would land in row 5, where it runs past the bottom of the client area
        // unless Rows grows.
        seUnit = AddEdit(QStringLiteral("seUnit"),
                         QCoreApplication::translate("TGalleryForm", "Unit \"cm\""));
        seUnit->SetValueUnit(QStringLiteral("cm"));
        seUnit->SetValue(4);
        seUnit->SetTrackBarEnabled(false);

        sePrecision0 = AddEdit(QStringLiteral("sePrecision0"),
                               QCoreApplication::translate("TGalleryForm", "Precision 0"));
        sePrecision0->SetPrecision(0);
        sePrecision0->SetValue(25);
        sePrecision0->SetTrackBarEnabled(false);

        sePrecision2 = AddEdit(QStringLiteral("sePrecision2"),
                               QCoreApplication::translate("TGalleryForm", "Precision 2"));
        // One step from 12.5 gives 12.75, which needs both decimals. The precision is not set
        // here, so the caption relies on the value the edit starts with.
        sePrecision2->SetIncrement(0.25);
        sePrecision2->SetValue(12.5);
        sePrecision2->SetTrackBarEnabled(false);

        seDropDown =
            AddEdit(QStringLiteral("seDropDown"),
                    QCoreApplication::translate("TGalleryForm", "Drop button, horizontal popup"));
        // This edit and the next two leave the track bar setting alone, while the others switch it
        // off. They have indices 3 to 5, which is the second row that the window's top position
        // counts on.
        seDropDown->SetValue(40);

        seDropLeft =
            AddEdit(QStringLiteral("seDropLeft"),
                    QCoreApplication::translate("TGalleryForm", "Drop button, vertical popup"));
        seDropLeft->SetTrackBarOrientation(trVertical);
        seDropLeft->SetValue(60);

        seSnapping = AddEdit(QStringLiteral("seSnapping"),
                             QCoreApplication::translate(
                                 "TGalleryForm", "IncrementGauge 5: mouse sets multiples of 5"));
        seSnapping->SetPrecision(0);
        seSnapping->SetIncrementGauge(5);
        seSnapping->SetValue(35);

        sePrecisionDigits =
            AddEdit(QStringLiteral("sePrecisionDigits"),
                    QCoreApplication::translate(
                        "TGalleryForm", "Precision -1: four significant digits, 0..1000000"));
        // The maximum is raised before the value is set, so that 12345 already lies within the
        // range. With five digits it has one more than the four the caption names.
        sePrecisionDigits->SetMaxValue(1000000);
        sePrecisionDigits->SetIncrement(1000);
        sePrecisionDigits->SetPrecision(-1);
        sePrecisionDigits->SetValue(12345);
        sePrecisionDigits->SetTrackBarEnabled(false);

        seColours = AddEdit(
            QStringLiteral("seColours"),
            QCoreApplication::translate("TGalleryForm", "Gauge colours from blue to orange"));
        seColours->SetGaugeBeginColor(RGBToColor(0, 96, 255));
        seColours->SetGaugeEndColor(RGBToColor(255, 128, 0));
        seColours->SetPrecision(0);
        seColours->SetValue(80);
        seColours->SetTrackBarEnabled(false);

        seAroundCentre = AddEdit(
            QStringLiteral("seAroundCentre"),
            QCoreApplication::translate("TGalleryForm", "Gauge around the centre 0, over -10..10"));
        // Both limits come before the value, since -4 needs the negative minimum. It lies below
        // the centre 0, so the gauge has a part to show on that side.
        seAroundCentre->SetMinValue(-10);
        seAroundCentre->SetMaxValue(10);
        seAroundCentre->SetGaugeAroundCenter(0);
        seAroundCentre->SetPrecision(0);
        seAroundCentre->SetValue(-4);
        seAroundCentre->SetTrackBarEnabled(false);

        seGaugeRange = AddEdit(
            QStringLiteral("seGaugeRange"),
            QCoreApplication::translate("TGalleryForm", "Gauge over 25..75 of the range 0..100"));
        seGaugeRange->SetGaugeMinValue(25);
        seGaugeRange->SetGaugeMaxValue(75);
        seGaugeRange->SetPrecision(0);
        seGaugeRange->SetValue(50);
        seGaugeRange->SetTrackBarEnabled(false);

        seArrowsOnly = AddEdit(QStringLiteral("seArrowsOnly"),
                               QCoreApplication::translate(
                                   "TGalleryForm", "EditorEnabled false: arrows and gauge only"));
        seArrowsOnly->SetEditorEnabled(false);
        seArrowsOnly->SetPrecision(0);
        seArrowsOnly->SetValue(10);
        seArrowsOnly->SetTrackBarEnabled(false);

        seReadOnly = AddEdit(QStringLiteral("seReadOnly"),
                             QCoreApplication::translate("TGalleryForm", "ReadOnly"));
        seReadOnly->SetReadOnly(true);
        seReadOnly->SetPrecision(0);
        seReadOnly->SetValue(20);
        seReadOnly->SetTrackBarEnabled(false);

        seHorizontalUpDown =
            AddEdit(QStringLiteral("seHorizontalUpDown"),
                    QCoreApplication::translate("TGalleryForm", "Horizontal up-down"));
        seHorizontalUpDown->SetUpDownOrientation(udHorizontal);
        seHorizontalUpDown->SetPrecision(0);
        seHorizontalUpDown->SetValue(50);
        seHorizontalUpDown->SetTrackBarEnabled(false);

        seLargeIncrement =
            AddEdit(QStringLiteral("seLargeIncrement"),
                    QCoreApplication::translate("TGalleryForm", "Increment 250 over 0..1000"));
        seLargeIncrement->SetMaxValue(1000);
        // From 500, two steps of 250 reach either end: 750 and 1000 upwards, 250 and 0 downwards.
        seLargeIncrement->SetIncrement(250);
        seLargeIncrement->SetPrecision(0);
        seLargeIncrement->SetValue(500);
        seLargeIncrement->SetTrackBarEnabled(false);

        // The up-down's turn shows in the layout only from the second SetBounds after it.
        for (TQorSpinEdit* edit : FEdits)
            for (int pass = 0; pass < 2; ++pass)
                edit->SetBounds(edit->Left(), edit->Top(), EditWidth, EditHeight);

        // EditChange writes to this label without checking it, so no change may reach it before
        // this line has run. The form is its Qt parent and deletes it.
        lbChange =
            new QLabel(QCoreApplication::translate("TGalleryForm", "OnChange: none yet"), this);
        lbChange->setObjectName(QStringLiteral("lbChange"));
        // The namespace is spelled out because a bare ClientWidth would be looked up in the form's
        // class first. The constant is 32 + 640 + 280 = 952, which leaves 920 for the line between
        // the margins.
        lbChange->setGeometry(Margin, ChangeLineTop, GalleryLayout::ClientWidth - 2 * Margin,
                              ChangeLineHeight);
        SetClientWidth(GalleryLayout::ClientWidth);
        SetClientHeight(GalleryLayout::ClientHeight);
    });
}

TQorSpinEdit* TGalleryForm::AddEdit(const QString& name, const QString& caption) {
    // The count before the new edit is added is its index, filling the rows from left to right.
    // Index 5 gives column 2, row 1, so its left edge is 16 + 2 * 320 = 656.
    const int index = static_cast<int>(FEdits.size());
    auto* edit = ReadComponent<TQorSpinEdit>(name);
    edit->SetParent(this);
    edit->SetBounds(EditLeft(index % Columns), EditTop(index / Columns), EditWidth, EditHeight);
    edit->EditLabel()->SetCaption(caption);
    // The handler holds a plain pointer to the form, so the edit must not fire after the form is
    // gone.
    edit->SetOnChange([this](TComponent* sender) { EditChange(sender); });
    SetTabOrder(*edit, index);
    FEdits.push_back(edit);
    return edit;
}

// The sender must not be null, as its name is read in any case. A sender of another class is still
// named, with an empty text. Both values go into one arg call, so a "%2" inside the name would not
// be taken for a placeholder.
void TGalleryForm::EditChange(TComponent* sender) {
    const auto* edit = dynamic_cast<TQorSpinEdit*>(sender);
    const QString text = edit ? edit->Text() : QString();
    lbChange->setText(QCoreApplication::translate("TGalleryForm", "OnChange: %1, text \"%2\"")
                          .arg(sender->Name(), text));
}

} // namespace nerilo
