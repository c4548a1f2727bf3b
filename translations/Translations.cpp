#include "translations/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace nerilo {

namespace {

// Loads the catalogue name_LANGUAGE.qm from the first folder that has one, owned by the
// application, which keeps it installed for the rest of the process; false if none has it.
bool InstallFirstFound(const QLocale& locale, const QString& name, const QStringList& folders) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders)
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    delete translator;
    return false;
}

} // namespace

void InstallTranslations(const QLocale& locale) {
    if (!QCoreApplication::instance())
        return;
    // "qt" gathers qtbase and Qt's other modules; a system with only qtbase has that one.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!InstallFirstFound(locale, QStringLiteral("qt"), {qtFolder}))
        InstallFirstFound(locale, QStringLiteral("qtbase"), {qtFolder});

    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(NERILO_TRANSLATIONS_FROM_BIN));
    InstallFirstFound(locale, QStringLiteral("nerilo"), {installed, QStringLiteral(":/i18n")});
}

} // namespace nerilo
