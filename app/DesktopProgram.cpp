#include "app/DesktopProgram.h"

#include "translations/Translations.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace nerilo {

namespace {

// Qt's own text, which Qt's catalogue translates.
QString QtText(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

// -h, --help and -? as QCommandLineParser's own help option spells them, without its
// --help-all, which before the GUI application object could list none of Qt's GUI options.
QCommandLineOption HelpOption() {
    return QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QtText("QCommandLineParser", "Displays help on commandline options."));
}

void Describe(QCommandLineParser& parser, const QCommandLineOption& help,
              TDescription description) {
    parser.setApplicationDescription(description());
    parser.addOption(help);
    parser.addVersionOption();
}

QString ProgramName() {
    return QCoreApplication::applicationName();
}

} // namespace

void AnswerHelpOrVersion(int argc, char** argv, TDescription description) {
    // A quick look first, so that a start without these options makes no application object.
    bool isAsked = false;
    for (int i = 1; i < argc && !isAsked; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        isAsked = argument == "-h" || argument == "--help" || argument == "-?" ||
                  argument == "-v" || argument == "--version";
    }
    if (!isAsked)
        return;

    // A plain QCoreApplication needs no display. It leaves Qt's GUI options in place, which
    // the parser then meets as unknown ones: they do not stop the answer.
    std::vector<char*> arguments(argv, argv + argc);
    int count = argc;
    const QCoreApplication application(count, arguments.data());
    QCoreApplication::setApplicationVersion(QStringLiteral(NERILO_VERSION));
    InstallTranslations();
    QCommandLineParser parser;
    const QCommandLineOption help = HelpOption();
    Describe(parser, help, description);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(help))
        parser.showHelp(EXIT_SUCCESS);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

void JoinDesktop(TDesktopEntry entry) {
    InstallTranslations();
    QCoreApplication::setApplicationVersion(QStringLiteral(NERILO_VERSION));
    if (entry == TDesktopEntry::Own)
        QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopAppId));
    // An icon theme's own picture first; the one installed with the program is built in.
    QGuiApplication::setWindowIcon(QIcon::fromTheme(
        QString::fromLatin1(DesktopAppId),
        QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(DesktopAppId)))));
}

void SetUpDesktopProgram(TDescription description, TDesktopEntry entry) {
    JoinDesktop(entry);
    // What QApplication left of the command line.
    QCommandLineParser parser;
    const QCommandLineOption help = HelpOption();
    Describe(parser, help, description);
    parser.process(QCoreApplication::arguments());
    if (parser.isSet(help))
        parser.showHelp(EXIT_SUCCESS);
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        const QString message = QCoreApplication::translate("nerilo", "unexpected argument \"%1\"; "
                                                                      "see %2 --help")
                                    .arg(positional.first(), ProgramName());
        std::fprintf(stderr, "%s: %s\n", qPrintable(ProgramName()), qPrintable(message));
        std::exit(EXIT_FAILURE);
    }
}

} // namespace nerilo
