// The spin edit in a dialog: the keys a locked editor passes on to the dialog, its context
// menu, and deleting a shown spin edit with deleteLater(), also in the middle of a drag.

#include "controls/PopupForm.h"
#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"

#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "tests/WidgetProbes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// A shown, active dialog with a plain edit and a focused spin edit in a form layout, and Ok
// and Cancel, which accept and reject it.
class InADialog : public testing::Test {
public:
    void SetUp() override {
        auto* form = new QFormLayout(&dialog);
        form->addRow(QStringLiteral("Name"), new QLineEdit);
        se = new TQorSpinEdit(nullptr);
        form->addRow(QStringLiteral("Density"), se);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        QObject::connect(&dialog, &QDialog::finished,
                         [this](int result) { results.push_back(result); });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        se->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), se);
    }

    QDialog dialog;
    TQorSpinEdit* se = nullptr;
    std::vector<int> results;
};

struct LockRow {
    const char* name;
    bool editorEnabled;
    bool readOnly;
};

void PrintTo(const LockRow& row, std::ostream* out) {
    *out << row.name;
}

class LockedEditor : public InADialog, public testing::WithParamInterface<LockRow> {
protected:
    void SetUp() override {
        InADialog::SetUp();
        se->SetEditorEnabled(GetParam().editorEnabled);
        se->SetReadOnly(GetParam().readOnly);
        se->SetOnKeyDown([this](TComponent*, int& key, TShiftState) { keysSeen.push_back(key); });
    }
    std::vector<int> keysSeen;
};

// As from a plain edit: Escape rejects the dialog, Enter and Return press its default button.
TEST_P(LockedEditor, LetsEscapeAndEnterGoOnToTheDialog) {
    const std::vector<std::pair<Qt::Key, int>> keys{{Qt::Key_Escape, QDialog::Rejected},
                                                    {Qt::Key_Return, QDialog::Accepted},
                                                    {Qt::Key_Enter, QDialog::Accepted}};
    for (const auto& [key, result] : keys) {
        results.clear();
        dialog.show();
        se->setFocus();
        QTest::keyClick(se, key);
        EXPECT_EQ(results, std::vector<int>{result}) << key;
        EXPECT_EQ(keysSeen.back(), key);
        EXPECT_EQ(se->Text(), "0.00") << key;
    }
}

TEST_P(LockedEditor, StillTakesNoTypingAndStepsWithTheArrows) {
    QTest::keyClicks(se, "12");
    QTest::keyClick(se, Qt::Key_Backspace);
    EXPECT_EQ(se->Text(), "0.00");
    QTest::keyClick(se, Qt::Key_Up);
    EXPECT_EQ(se->Text(), "1.00");
    EXPECT_TRUE(results.empty());
}

INSTANTIATE_TEST_SUITE_P(SpinEdit, LockedEditor,
                         testing::Values(LockRow{"EditorDisabled", false, false},
                                         LockRow{"ReadOnly", true, true},
                                         LockRow{"Both", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InADialog, LockedEditorsMenuShowsCutPasteAndDeleteDisabled) {
    QGuiApplication::clipboard()->setText("7");
    se->SelectAll();
    using Entries = std::vector<std::string>;
    EXPECT_EQ(MenuEntries(*se), (Entries{"(&Undo)", "(&Redo)", "-", "Cu&t", "&Copy", "&Paste",
                                         "Delete", "-", "(Select All)"}));
    se->SetEditorEnabled(false);
    EXPECT_EQ(MenuEntries(*se), (Entries{"(&Undo)", "(&Redo)", "-", "(Cu&t)", "&Copy", "(&Paste)",
                                         "(Delete)", "-", "(Select All)"}));
    se->SetEditorEnabled(true);
    se->SetReadOnly(true);
    EXPECT_EQ(MenuEntries(*se), (Entries{"&Copy", "-", "(Select All)"}));
}

// --- Deleting -----------------------------------------------------------------------------

// What is under way when deleteLater() is called.
struct DeleteRow {
    std::string name;
    std::function<void(InADialog&, TQorSpinEdit&)> start;
};

void PrintTo(const DeleteRow& row, std::ostream* out) {
    *out << row.name;
}

class DeletedLater : public InADialog, public testing::WithParamInterface<DeleteRow> {};

TPopupForm* PopupOf(const TQorSpinEdit& se) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* popup = dynamic_cast<TPopupForm*>(window); popup && popup->Owner() == &se)
            return popup;
    return nullptr;
}

// Under the sanitizers a read or write of the freed spin edit ends the test.
TEST_P(DeletedLater, FreesTheShownSpinEditAndAllItsParts) {
    std::vector<QPointer<QObject>> parts{se, se->EditLabel()};
    for (QObject* child : se->findChildren<QObject*>())
        parts.emplace_back(child);
    TPopupForm* popup = PopupOf(*se);
    ASSERT_NE(popup, nullptr);
    parts.emplace_back(popup);
    GetParam().start(*this, *se);
    // A deferred delete asked for inside a handler may already have run.
    if (const QPointer<QObject>& edit = parts.front())
        edit->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (const QPointer<QObject>& part : parts)
        EXPECT_TRUE(part.isNull());
    // The dialog goes on working.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
}

// A left press through the window, at a point of a child control given in halves of its
// width and quarters of its height.
void PressOn(QWidget& target, int halves = 1, int quarters = 2) {
    QWidget& window = *target.window();
    const QPoint at(target.width() * halves / 2, target.height() * quarters / 4);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, target.mapTo(&window, at));
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    SpinEdit, DeletedLater,
    testing::Values(DeleteRow{"Idle",
                              [](InADialog&, TQorSpinEdit&) {
                              }},
                    DeleteRow{"WhilePopupShows",
                              [](InADialog&, TQorSpinEdit& se) {
                                  PressOn(*FindControl<TSpeedButton>(se));
                                  ASSERT_TRUE(PopupOf(se)->isVisible());
                              }},
                    DeleteRow{"WhileGaugeHasTheMouse",
                              [](InADialog&, TQorSpinEdit& se) {
                                  auto* gauge = FindControl<TQorGauge>(se);
                                  PressOn(*gauge);
                                  ASSERT_TRUE(gauge->MouseCapture());
                                  ASSERT_NE(se.Text(), "0.00");
                              }},
                    DeleteRow{"FromItsOwnOnChange",
                              [](InADialog& test, TQorSpinEdit& se) {
                                  se.SetOnChange([&test](TComponent* sender) {
                                      test.results.push_back(-1);
                                      dynamic_cast<QObject*>(sender)->deleteLater();
                                  });
                                  PressOn(*FindControl<TUpDown>(se), 1, 1);
                                  // The text's change and SetValue's each fire it.
                                  ASSERT_EQ(test.results, (std::vector<int>{-1, -1}));
                                  test.results.clear();
                              }}),
    [](const auto& info) { return info.param.name; });

} // namespace
