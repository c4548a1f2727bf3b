#pragma once
// For tests that make the application show its error box: reads the box while it is open,
// then answers it with OK, as a user would.

#include "tests/platform/PrintQString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace nerilo {

struct ShownBox {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okButton = false;
    QString copied; // by Ctrl+C
};

// Watches for the next modal message box; seen must outlive it.
inline void AnswerNextBox(ShownBox& seen) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Shortcuts such as Ctrl+C work once the box is the active window.
        if (!box || !box->isActiveWindow())
            return;
        seen.shown = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttonCount = static_cast<int>(box->buttons().size());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.copied = QGuiApplication::clipboard()->text();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.okButton = ok != nullptr;
        if (ok)
            ok->click();
        else
            box->reject();
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace nerilo
