/*
 * Drives forms with simulated keys and checks who sees each key, in what order, and where the
 * focus ends up; further tests cover layout loading, tab order and client size. In the KeyPreview
 * fixture the logging widgets and the form's handler append to one shared log, so a single
 * comparison checks both content and order. Probe and LayoutForm record in the same way when
 * Loaded runs relative to the Loading flags. The fixture waits for an active window before keys
 * are sent, since the application's focus depends on it.
 */
#include "platform/widgets/Form.h"
#include "platform/widgets/Button.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nerilo;

namespace {

std::string KeyName(int key) {
    return QKeySequence(key).toString().toStdString();
}

// Records every key press a widget receives, into a log shared with the form's preview.
template <class TWidget> class Logging : public TWidget {
public:
    // The log is kept by reference and must outlive the widget; arguments after the name go on to
    // the wrapped widget's constructor.
    template <class... Args>
    Logging(std::vector<std::string>& log, std::string name, Args&&... args)
        : TWidget(std::forward<Args>(args)...)
        , FLog(log)
        , FName(std::move(name)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        FLog.push_back(FName + " " + KeyName(event->key()));
        // Logging comes before the base handling, so "button Return" stands ahead of the "click"
        // it causes. Without the base call the key would be recorded but have no effect.
        TWidget::keyPressEvent(event);
    }

private:
    std::vector<std::string>& FLog;
    std::string FName;
};

struct KeyCase {
    const char* name;
    const char* focus; // "button", "edit" or "none"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The whole log in order: an extra, missing or swapped entry fails the row.
    std::vector<std::string> expected;
    const char* focusAfter;
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class KeyPreview : public testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 100);
        form.SetKeyPreview(true);
        form.SetOnKeyDown([this](TComponent* sender, int& key, TShiftState) {
            EXPECT_EQ(sender, &form);
            log.push_back("preview " + KeyName(key));
        });
        button->SetParent(&form);
        button->SetBounds(10, 10, 80, 25);
        button->SetOnClick([this](TComponent*) { log.push_back("click"); });
        // The edit is made without a parent and belongs to the form from here on, so the form's
        // destructor frees it.
        edit->setParent(&form);
        edit->setGeometry(100, 10, 80, 25);
        // Puts the button ahead of the edit, which the rows that move the focus by Tab, Backtab
        // and arrow rely on.
        form.SetTabOrder(*button, 0);
        form.show();
        form.activateWindow();
        // Without an active window QApplication::focusWidget() would be null; a failed assertion
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget* Named(const std::string& name) {
        if (name == "button")
            return button;
        if (name == "edit")
            return edit;
        // Null stands for "none" and equals what focusWidget() returns when nothing has the focus.
        return nullptr;
    }

    // Declared first because the initializers of button and edit bind to it, and destroyed last,
    // after the form has freed both widgets.
    std::vector<std::string> log;
    TForm form{nullptr};
    Logging<TButton>* button = new Logging<TButton>(log, "button", &form);
    Logging<QLineEdit>* edit = new Logging<QLineEdit>(log, "edit");
};

} // namespace

TEST_P(KeyPreview, FormSeesTheKeyFirstUnlessFocusHandlingTakesIt) {
    const KeyCase& row = GetParam();
    if (QWidget* focus = Named(row.focus))
        focus->setFocus();
    else if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    ASSERT_EQ(form.focusWidget(), Named(row.focus));
    // The key goes to the window, not to a chosen widget, so Qt's own delivery picks the target
    // and the form gets its chance to preview.
    QTest::keyClick(form.windowHandle(), row.key, row.modifiers);
    EXPECT_EQ(log, row.expected);
    EXPECT_EQ(QApplication::focusWidget(), Named(row.focusAfter));
}

// On the button, Return and the arrow reach the control without a preview, while in the edit both
// are previewed first. Plain Tab reaches neither log, but with Control held it is an ordinary key:
// Control and then Tab each give a preview and a button entry, four in all, and the focus stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPreview,
    testing::Values(
        KeyCase{"LetterOnButton", "button", Qt::Key_A, {}, {"preview A", "button A"}, "button"},
        KeyCase{"SpaceOnButtonClicksOnRelease",
                "button",
                Qt::Key_Space,
                {},
                {"preview Space", "button Space", "click"},
                "button"},
        KeyCase{"EnterOnButtonClicks",
                "button",
                Qt::Key_Return,
                {},
                {"button Return", "click"},
                "button"},
        KeyCase{"ArrowOnButtonMovesFocus", "button", Qt::Key_Right, {}, {"button Right"}, "edit"},
        KeyCase{"TabMovesFocus", "button", Qt::Key_Tab, {}, {}, "edit"},
        // Modifiers are keys of their own: pressing Shift alone is a key-down.
        KeyCase{"ShiftTabMovesFocusBack",
                "edit",
                Qt::Key_Backtab,
                Qt::ShiftModifier,
                {"preview Shift", "edit Shift"},
                "button"},
        KeyCase{"CtrlTabIsAKey",
                "button",
                Qt::Key_Tab,
                Qt::ControlModifier,
                {"preview Control", "button Control", "preview Tab", "button Tab"},
                "button"},
        KeyCase{"ArrowInEdit", "edit", Qt::Key_Left, {}, {"preview Left", "edit Left"}, "edit"},
        KeyCase{
            "EnterInEdit", "edit", Qt::Key_Return, {}, {"preview Return", "edit Return"}, "edit"},
        KeyCase{"AltCombination",
                "edit",
                Qt::Key_X,
                Qt::AltModifier,
                {"preview Alt", "edit Alt", "preview X", "edit X"},
                "edit"},
        KeyCase{"F10", "button", Qt::Key_F10, {}, {"preview F10", "button F10"}, "button"},
        KeyCase{"NoFocusedControl", "none", Qt::Key_B, {}, {"preview B"}, "none"}),
    [](const auto& info) { return info.param.name; });

TEST_F(KeyPreview, HandlerThatClearsTheKeySwallowsIt) {
    // Takes the place of the handler from SetUp, hence the bare "preview" entry without a key
    // name.
    form.SetOnKeyDown([this](TComponent*, int& key, TShiftState) {
        log.push_back("preview");
        // Zero tells the form that the key is used up: no "edit 5" follows and no text is typed.
        key = 0;
    });
    edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_5);
    EXPECT_EQ(log, (std::vector<std::string>{"preview"}));
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(KeyPreview, WithoutKeyPreviewTheControlAloneSeesTheKey) {
    // The handler stays set, so its silence comes from the flag alone.
    form.SetKeyPreview(false);
    edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_5);
    EXPECT_EQ(log, (std::vector<std::string>{"edit 5"}));
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
}

// One filter on the application serves every form: each previews the keys of its own controls,
// and a freed form takes nothing with it.
TEST(Form, EachFormPreviewsTheKeysOfItsOwnControls) {
    std::vector<std::string> log;
    const auto previewing = [&log](TForm& form, const std::string& name) {
        form.SetKeyPreview(true);
        // The name is captured by value because the string made for the call is gone once the call
        // returns; the log outlives the forms and can be captured by reference.
        form.SetOnKeyDown([&log, name](TComponent*, int& key, TShiftState) {
            log.push_back(name + " " + KeyName(key));
        });
        auto* edit = new QLineEdit(&form);
        edit->setFocus();
        return edit;
    };
    TForm first(nullptr);
    TForm second(nullptr);
    auto* freed = new TForm(nullptr);
    QLineEdit* firstEdit = previewing(first, "first");
    QLineEdit* secondEdit = previewing(second, "second");
    previewing(*freed, "freed");
    // Frees the form along with its edit before any key is sent, so the keys below show that the
    // other two still preview.
    delete freed;

    // The second form is used first, so the log's order cannot come from the order in which the
    // forms were made.
    QTest::keyClick(secondEdit, Qt::Key_A);
    QTest::keyClick(firstEdit, Qt::Key_B);
    EXPECT_EQ(log, (std::vector<std::string>{"second A", "first B"}));
    EXPECT_EQ(secondEdit->text(), QStringLiteral("a"));
}

namespace {

class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>& log, std::string name)
        : TComponent(owner)
        , FLog(log)
        , FName(std::move(name)) {}
    // Takes only an owner, so the log has to come from pendingLog, which must be set beforehand
    // because it is dereferenced here. Every probe made this way is called "probe", which is why
    // the two Loaded entries in the test read the same.
    explicit Probe(TComponent* owner)
        : Probe(owner, *pendingLog, "probe") {}
    static inline std::vector<std::string>* pendingLog = nullptr;

protected:
    void Loaded() override {
        FLog.push_back(FName + " loaded, owner loading " +
                       (Owner() && Owner()->Loading() ? "yes" : "no"));
    }

private:
    std::vector<std::string>& FLog;
    std::string FName;
};

class LayoutForm : public TForm {
public:
    explicit LayoutForm(std::vector<std::string>& log)
        : TForm(nullptr)
        , FLog(log) {
        // Must precede ReadLayout, whose callback makes the probes. Reading the layout in this
        // constructor's body also lets the virtual Loaded reach LayoutForm's override; from a base
        // constructor it would not.
        Probe::pendingLog = &log;
        ReadLayout([this] {
            FLog.push_back(std::string("form loading ") + (Loading() ? "yes" : "no"));
            first = ReadComponent<Probe>("first");
            second = ReadComponent<Probe>("second");
            FLog.push_back(std::string("second loading ") + (second->Loading() ? "yes" : "no"));
        });
    }
    Probe* first = nullptr;
    Probe* second = nullptr;

protected:
    void Loaded() override { FLog.push_back("form loaded"); }

private:
    std::vector<std::string>& FLog;
};

} // namespace

TEST(Form, StoredLayoutIsReadUnderTheLoadingFlag) {
    std::vector<std::string> log;
    LayoutForm form(log);
    // Both probes are still loading when the callback ends. Their Loaded calls follow while the
    // form itself is loading, and the form's own Loaded comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"form loading yes", "second loading yes",
                                             "probe loaded, owner loading yes",
                                             "probe loaded, owner loading yes", "form loaded"}));
    EXPECT_EQ(form.first->Name(), QStringLiteral("first"));
    EXPECT_FALSE(form.second->Loading());
    EXPECT_FALSE(form.Loading());
}

TEST(Form, TabOrderFollowsTheGivenPositions) {
    TForm form(nullptr);
    auto* a = new TButton(&form);
    auto* b = new TButton(&form);
    auto* c = new TButton(&form);
    for (TButton* button : {a, b, c})
        button->SetParent(&form);
    // Positions are given out of sequence, 2 before 1, and must still end as c, b, a.
    form.SetTabOrder(*c, 0);
    form.SetTabOrder(*a, 2);
    form.SetTabOrder(*b, 1);
    // Tab order is a cycle through the controls that take the focus by Tab.
    const auto nextTabStop = [](QWidget* widget) {
        // The focus chain is circular and also holds widgets that take no Tab focus, such as the
        // form itself; these are skipped. Stepping before testing keeps the starting widget from
        // being its own answer.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    EXPECT_EQ(nextTabStop(c), b);
    EXPECT_EQ(nextTabStop(b), a);
    EXPECT_EQ(nextTabStop(a), c);
}

TEST(Form, ClientSizeAndCaption) {
    TForm form(nullptr);
    form.SetCaption(QStringLiteral("Window"));
    form.SetClientWidth(597);
    form.SetClientHeight(514);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Window"));
    // QWidget::size() leaves out the window frame, so it is the client size that is compared.
    EXPECT_EQ(form.size(), QSize(597, 514));
}
