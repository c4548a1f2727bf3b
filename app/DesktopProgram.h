#pragma once
// What the project's desktop programs (nerilo, nerilo-gallery) do with their command line and
// with the desktop around them.
//
// Their options are Qt's own (-style, -platform, -reverse, -stylesheet, ...), which
// QApplication takes out of argv, and --help and --version. A start without arguments reads
// nothing more: no option, environment variable or setting of the program's own.
//
// AnswerHelpOrVersion runs before the application object exists: asked for the help or the
// version, it prints it on standard output and ends the process with status 0, whether or not
// there is a display; otherwise it returns having changed nothing. SetUpDesktopProgram runs once
// the application object stands: it joins the desktop (JoinDesktop) and ends the process with
// status 1 and one line on standard error for an argument that neither Qt nor the program takes.

#include <QString>

namespace nerilo {

// The desktop entry's name, without ".desktop"; also the icon's name in the icon theme.
inline constexpr const char* DesktopAppId = "org.nerilo.nerilo";

// What --help says the program does; called once the translations are installed.
using TDescription = QString (*)();

// Whether the program is the one the desktop entry starts. Only that one takes the entry's name:
// a desktop would show another under the entry and start the entry's program from it.
enum class TDesktopEntry { Own, None };

void AnswerHelpOrVersion(int argc, char** argv, TDescription description);
void SetUpDesktopProgram(TDescription description, TDesktopEntry entry);

// Installs the translations for the user's language and gives the application's windows the
// program's icon and, for the entry's own program, the desktop entry's name (on Wayland the
// window's app id, by which the desktop finds the entry and its icon).
void JoinDesktop(TDesktopEntry entry);

} // namespace nerilo
