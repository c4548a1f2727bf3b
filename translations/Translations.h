#pragma once
// The translations of the project's programs: Qt's own catalogue (its dialogs' buttons, its
// command-line help) and the project's, both for the user's language as QLocale() gives it
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG on Unix).
//
// Qt's come from Qt's translations folder (QLibraryInfo::TranslationsPath). The project's are
// looked up in share/nerilo/translations of the prefix the program is installed in, so that an
// installed catalogue can be replaced without a rebuild, and then in the copy built into the
// program. A language without a catalogue leaves the texts as they are written, in English.

#include <QLocale>

namespace nerilo {

// Installs both catalogues for locale into the running QCoreApplication. Translators installed
// by an earlier call stay; a later call's take precedence.
void InstallTranslations(const QLocale& locale = QLocale());

} // namespace nerilo
