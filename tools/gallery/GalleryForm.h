#pragma once
// TGalleryForm: one window of spin edits that together show every face of TQorSpinEdit, each
// captioned with what it shows, and a line that reports each OnChange as it fires.
//
// The edits stand in a grid of three columns, each edit's caption (its EditLabel) above it;
// the change line runs along the bottom. The window's client area is fixed, well inside a
// 1024 x 768 screen, in the main program's font, so that every edit has the same height and
// place on every machine.

#include "controls/QorSpinEdit.h"
#include "platform/widgets/Form.h"

#include <QLabel>
#include <QString>

#include <vector>

namespace nerilo {

// The layout, in client coordinates: cell (column, row) of the grid holds an edit of EditWidth x
// EditHeight at EditLeft(column), EditTop(row), its caption above it; the change line runs under
// the last row.
namespace GalleryLayout {
inline constexpr int Columns = 3;
inline constexpr int Rows = 5;
inline constexpr int Margin = 16;
inline constexpr int ColumnPitch = 320;
inline constexpr int RowPitch = 64;
inline constexpr int CaptionHeight = 13;
inline constexpr int EditWidth = 150;
inline constexpr int EditHeight = 28;
constexpr int EditLeft(int column) {
    return Margin + column * ColumnPitch;
}
constexpr int EditTop(int row) {
    return Margin + CaptionHeight + TLabeledEdit::LabelSpacing + row * RowPitch;
}
inline constexpr int ChangeLineTop = EditTop(Rows - 1) + EditHeight + Margin;
inline constexpr int ChangeLineHeight = 17;
inline constexpr int ClientWidth = 2 * Margin + 2 * ColumnPitch + 280;
inline constexpr int ClientHeight = ChangeLineTop + ChangeLineHeight + Margin;
} // namespace GalleryLayout

class TGalleryForm : public TForm {
public:
    explicit TGalleryForm(TComponent* owner);

    TQorSpinEdit* seUnit = nullptr;
    TQorSpinEdit* sePrecision0 = nullptr;
    TQorSpinEdit* sePrecision2 = nullptr;
    TQorSpinEdit* seDropDown = nullptr;
    TQorSpinEdit* seDropLeft = nullptr;
    TQorSpinEdit* seSnapping = nullptr;
    TQorSpinEdit* sePrecisionDigits = nullptr;
    TQorSpinEdit* seColours = nullptr;
    TQorSpinEdit* seAroundCentre = nullptr;
    TQorSpinEdit* seGaugeRange = nullptr;
    TQorSpinEdit* seArrowsOnly = nullptr;
    TQorSpinEdit* seReadOnly = nullptr;
    TQorSpinEdit* seHorizontalUpDown = nullptr;
    TQorSpinEdit* seLargeIncrement = nullptr;
    // Every edit above, in this order, which is the grid's: row by row, left to right.
    const std::vector<TQorSpinEdit*>& Edits() const { return FEdits; }

    // "OnChange: NAME, text "TEXT"" for the last change; "OnChange: none yet" before the first.
    QLabel* lbChange = nullptr;

    // Writes the sender's name and its new text into the change line.
    void EditChange(TComponent* sender);

private:
    // Creates the next edit of the grid, with its name, caption and this form's OnChange.
    TQorSpinEdit* AddEdit(const QString& name, const QString& caption);

    std::vector<TQorSpinEdit*> FEdits;
};

extern TGalleryForm* GalleryForm;

} // namespace nerilo
