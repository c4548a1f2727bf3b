// What the desktop programs take from the desktop: Qt's translations for the user's language,
// the icon and the desktop entry's name.

#include "app/DesktopProgram.h"
#include "platform/widgets/Application.h"
#include "tests/platform/ErrorBoxWatcher.h"
#include "translations/Translations.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace nerilo;

namespace {

// Takes back every translator the test installed, so that later tests read English.
struct TTranslated {
    explicit TTranslated(const QLocale& locale) { InstallTranslations(locale); }
    ~TTranslated() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

} // namespace

TEST(DesktopProgram, QtsOwnButtonsSpeakGermanWhileTheErrorTextStaysAsItIs) {
    const TTranslated german(QLocale(QLocale::German, QLocale::Germany));
    const QMessageBox box(QMessageBox::Critical, QString(), QString(),
                          QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                              QMessageBox::No | QMessageBox::Close);
    struct Row {
        QMessageBox::StandardButton button;
        const char* text;
    };
    // "OK" is the same word in German; the others show that Qt's catalogue is in use.
    for (const Row& row : {Row{QMessageBox::Ok, "OK"}, Row{QMessageBox::Cancel, "Abbrechen"},
                           Row{QMessageBox::Yes, "Ja"}, Row{QMessageBox::No, "Nein"},
                           Row{QMessageBox::Close, "Schließen"}})
        EXPECT_EQ(box.button(row.button)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(row.text));

    ShownBox seen;
    AnswerNextBox(seen);
    Application->ShowException(QStringLiteral("Bitmap image is not valid"));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, QStringLiteral("Bitmap image is not valid."));
    EXPECT_TRUE(seen.okButton);
}

TEST(DesktopProgram, WindowsCarryTheInstalledIconAndTheEntrysName) {
    JoinDesktop(TDesktopEntry::Own);
    // The desktop entry is installed as org.nerilo.nerilo.desktop.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.nerilo.nerilo"));
    // The built-in SVG, drawn: a missing resource or SVG plugin gives an empty picture.
    const QImage icon = QGuiApplication::windowIcon().pixmap(QSize(48, 48)).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0) << "outside the rounded square";
    EXPECT_EQ(qAlpha(icon.pixel(24, 40)), 255);
}
