// nerilo-frames: runs the ripple animation headless and writes its frames as pictures.
//
// The passes are those of one animation run in a freshly started program: zero grids, the
// random sequence from its start, a drop into HeightA every pass, the phase starting true.
// Exit status: 0 done, 1 the texture could not be loaded or an output not written, 2 bad
// arguments.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"
#include "sim/Animation.h"
#include "sim/Ripple.h"
#include "translations/Translations.h"

#include <QBuffer>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace nerilo;

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The tool's own texts, translated by the project's catalogue.
QString Usage() {
    return QCoreApplication::translate(
        "nerilo-frames",
        "Usage: nerilo-frames --texture FILE --passes N --out FILE [--density D] [--scale S]\n"
        "\n"
        "Runs N passes of the ripple animation as a freshly started program does (grids zero,\n"
        "random drops from the start of their sequence, one drop per pass) over the texture\n"
        "FILE, a Windows bitmap converted to 24 bits, and writes the 128 x 128 frame after the\n"
        "last pass.\n"
        "\n"
        "  --texture FILE  the texture bitmap\n"
        "  --passes N      number of passes, 0 or more (0 writes the fresh white frame)\n"
        "  --out FILE      the picture to write: .png, .bmp or .ppm; with a %d in the name\n"
        "                  (printf style, such as frame%04d.png) every pass writes its frame,\n"
        "                  numbered from 1; with --passes 0 frame 0 is written\n"
        "  --density D     damping shift 0 .. 255 (default 4), taken modulo 32; larger\n"
        "                  keeps waves longer\n"
        "  --scale S       enlarge the frame S times by repeating pixels, 1 .. 16 (default 1)\n"
        "  --help          show this text\n"
        "  --version       show the program's version\n"
        "\n"
        "An option's value may also follow it after \"=\", as in --texture=FILE.\n");
}

struct TUsageError {
    QString message;
};

// An output name with at most one "%d", "%Nd" or "%0Nd"; "%%" stands for a percent sign.
struct TOutputName {
    QString prefix;
    QString suffix;
    bool isPattern = false;
    int width = 0;
    QChar fill = QLatin1Char(' ');

    QString ForPass(int pass) const {
        return isPattern ? prefix + QStringLiteral("%1").arg(pass, width, 10, fill) + suffix
                         : prefix;
    }
};

struct TOptions {
    QString texture;
    int passes = -1;
    TOutputName out;
    QByteArray outFormat;
    int density = 4;
    int scale = 1;
};

int ParseNumber(const QString& option, const QByteArray& text, int low, int high) {
    int value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value);
    const QString given = QString::fromLocal8Bit(text);
    if (text.isEmpty() || error != std::errc() || stop != end)
        throw TUsageError{
            QCoreApplication::translate("nerilo-frames", "%1 needs a whole number, not \"%2\"")
                .arg(option, given)};
    const bool hasUpperBound = high != INT_MAX;
    if (value < low || value > high)
        throw TUsageError{
            hasUpperBound
                ? QCoreApplication::translate("nerilo-frames", "%1 must lie in %2 .. %3, not %4")
                      .arg(option, QString::number(low), QString::number(high), given)
                : QCoreApplication::translate("nerilo-frames", "%1 must be at least %2, not %3")
                      .arg(option, QString::number(low), given)};
    return value;
}

TOutputName ParseOutputName(const QString& name) {
    TOutputName result;
    QString* part = &result.prefix;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != QLatin1Char('%')) {
            part->append(name[i]);
            continue;
        }
        qsizetype at = i + 1;
        if (at < name.size() && name[at] == QLatin1Char('%')) {
            part->append(QLatin1Char('%'));
            i = at;
            continue;
        }
        const bool isZeroFilled = at < name.size() && name[at] == QLatin1Char('0');
        if (isZeroFilled)
            ++at;
        int width = 0;
        while (at < name.size() && name[at].isDigit() && width < 100)
            width = width * 10 + name[at++].digitValue();
        if (result.isPattern || at >= name.size() || name[at] != QLatin1Char('d'))
            throw TUsageError{QCoreApplication::translate(
                "nerilo-frames", "--out may hold one %d (or %0Nd) and %% only")};
        result.isPattern = true;
        result.width = width;
        result.fill = isZeroFilled ? QLatin1Char('0') : QLatin1Char(' ');
        part = &result.suffix;
        i = at;
    }
    return result;
}

// The bytes of a name, with those outside printable ASCII written as \xNN.
QString Escaped(const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F)
            text += QLatin1Char(byte);
        else
            text += QStringLiteral("\\x") +
                    QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

// A file name is used only when its text gives back the very bytes: another name would be read
// or written otherwise.
QString FileName(const QString& option, const QByteArray& value) {
    const QString name = QFile::decodeName(value);
    if (QFile::encodeName(name) != value)
        throw TUsageError{QCoreApplication::translate(
                              "nerilo-frames", "%1 needs a file name in valid UTF-8, not \"%2\"")
                              .arg(option, Escaped(value))};
    return name;
}

enum class TRequest { Run, Help, Version };

// The options' names, and what the parser reports of them.
struct TCommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption texture{QStringLiteral("texture"), {}, QStringLiteral("FILE")};
    QCommandLineOption passes{QStringLiteral("passes"), {}, QStringLiteral("N")};
    QCommandLineOption out{QStringLiteral("out"), {}, QStringLiteral("FILE")};
    QCommandLineOption density{QStringLiteral("density"), {}, QStringLiteral("D")};
    QCommandLineOption scale{QStringLiteral("scale"), {}, QStringLiteral("S")};

    TCommandLine() {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, texture, passes, out, density, scale});
    }

    bool TakesValue(const QString& name) const {
        for (const QCommandLineOption* option : {&texture, &passes, &out, &density, &scale})
            if (option->names().contains(name))
                return true;
        return false;
    }
};

// The option's name as an argument spells it: "--name" or "-name", without any "=value".
QString OptionName(const QString& argument) {
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// Why the parser refused the arguments, in the tool's words where it has them.
QString ParseError(const TCommandLine& line, const QStringList& arguments) {
    const QStringList unknown = line.parser.unknownOptionNames();
    if (!unknown.isEmpty())
        for (const QString& argument : arguments.mid(1))
            if (argument.startsWith(QLatin1Char('-')) && OptionName(argument) == unknown.first())
                return QCoreApplication::translate("nerilo-frames", "unknown argument: %1")
                    .arg(Escaped(argument.toLatin1()));
    // A value option with nothing after it can only be the last argument.
    const QString& last = arguments.last();
    const bool isValueMissing = last.startsWith(QLatin1Char('-')) &&
                                !last.contains(QLatin1Char('=')) &&
                                line.TakesValue(OptionName(last));
    if (isValueMissing)
        return QCoreApplication::translate("nerilo-frames", "%1 needs a value")
            .arg(Escaped(last.toLatin1()));
    return line.parser.errorText();
}

// The parser sees each byte of an argument as one character, so that a value gives back its
// bytes exactly, whatever their encoding.
TRequest ParseArguments(const std::vector<QByteArray>& rawArguments, TOptions& options) {
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments.append(QString::fromLatin1(argument));
    TCommandLine line;
    const bool isParsed = line.parser.parse(arguments);
    // Where an option is expected --help asks for the help, also beside a bad argument; given as
    // an option's value it is that value.
    if (line.parser.isSet(line.help))
        return TRequest::Help;
    if (!isParsed)
        throw TUsageError{ParseError(line, arguments)};
    if (line.parser.isSet(line.version))
        return TRequest::Version;
    const QStringList positional = line.parser.positionalArguments();
    if (!positional.isEmpty())
        throw TUsageError{QCoreApplication::translate("nerilo-frames", "unknown argument: %1")
                              .arg(Escaped(positional.first().toLatin1()))};

    // An option given twice takes its last value.
    const auto value = [&line](const QCommandLineOption& option) {
        return line.parser.value(option).toLatin1();
    };
    if (line.parser.isSet(line.texture))
        options.texture = FileName(QStringLiteral("--texture"), value(line.texture));
    if (line.parser.isSet(line.passes))
        options.passes = ParseNumber(QStringLiteral("--passes"), value(line.passes), 0, INT_MAX);
    if (line.parser.isSet(line.density))
        options.density = ParseNumber(QStringLiteral("--density"), value(line.density), 0, 255);
    if (line.parser.isSet(line.scale))
        options.scale = ParseNumber(QStringLiteral("--scale"), value(line.scale), 1, 16);
    const bool hasOut = line.parser.isSet(line.out);
    if (hasOut) {
        const QString name = FileName(QStringLiteral("--out"), value(line.out));
        options.out = ParseOutputName(name);
        const QString extension = QFileInfo(name).suffix().toLower();
        if (extension != QLatin1String("png") && extension != QLatin1String("bmp") &&
            extension != QLatin1String("ppm"))
            throw TUsageError{QCoreApplication::translate("nerilo-frames",
                                                          "--out must end in .png, .bmp or .ppm")};
        options.outFormat = extension.toLatin1();
    }
    if (options.texture.isEmpty() || options.passes < 0 || !hasOut)
        throw TUsageError{QCoreApplication::translate("nerilo-frames",
                                                      "--texture, --passes and --out are needed")};
    return TRequest::Run;
}

[[noreturn]] void RaiseCannotCreate(const QString& fileName, const QString& reason) {
    throw Exception(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QFileInfo(fileName).absoluteFilePath(), reason));
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all the bytes, checking the count of every write; 0 or the error of the write that
// failed. A write that takes nothing counts as a full device.
int WriteAll(int descriptor, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        at += written;
        left -= written;
    }
    return 0;
}

// A device or a pipe has no previous content to keep, and putting a file in its place would
// remove it: it is written as it stands.
void WriteInPlace(const QString& fileName, const QByteArray& bytes) {
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        RaiseCannotCreate(fileName, SystemReason(errno));
    const int error = WriteAll(descriptor, bytes);
    ::close(descriptor);
    if (error != 0)
        RaiseCannotCreate(fileName, SystemReason(error));
}

// A file replaces the previous one only once it is complete: it is written beside it and
// renamed over it, and a failed write removes it again, so the previous file stays whole.
void WriteFile(const QString& fileName, const QByteArray& bytes) {
    struct stat status {};
    const bool isSpecialFile = ::stat(QFile::encodeName(fileName).constData(), &status) == 0 &&
                               !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
    if (isSpecialFile) {
        WriteInPlace(fileName, bytes);
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseCannotCreate(fileName, file.errorString());
    // Qt's own text after a short write or a refused commit is "Unknown error"; the reason
    // is taken from the write that failed.
    const int error = WriteAll(file.handle(), bytes);
    if (error != 0) {
        file.cancelWriting();
        RaiseCannotCreate(fileName, SystemReason(error));
    }
    if (!file.commit())
        RaiseCannotCreate(fileName, file.errorString());
}

void WriteFrame(const TBitmap& frame, const TOptions& options, int pass) {
    const QString fileName = options.out.ForPass(pass);
    const QImage& pixels = frame.Image();
    const QImage enlarged =
        options.scale == 1
            ? pixels
            : pixels.scaled(pixels.width() * options.scale, pixels.height() * options.scale,
                            Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Encoded in memory first: the file then takes one run of bytes whose every write is
    // checked, and an encoder never meets a failing disk.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!enlarged.save(&buffer, options.outFormat.constData()))
        RaiseCannotCreate(fileName, QStringLiteral("The picture could not be encoded"));
    WriteFile(fileName, encoded);
}

void Run(const TOptions& options) {
    TBitmap texture;
    texture.LoadFromFile(options.texture);
    texture.SetPixelFormat(pf24bit);
    const TSampledTexture sampled(TextureRows(texture));
    TBitmap output;
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);

    const auto dampingShift = static_cast<std::uint8_t>(options.density);
    bool phase = true;
    for (int pass = 1; pass <= options.passes; ++pass) {
        AnimationPass(HeightA, HeightB, phase, dampingShift, sampled, output);
        if (options.out.isPattern)
            WriteFrame(output, options, pass);
    }
    // A numbered name with no pass gets the one frame there is, the fresh white one.
    if (!options.out.isPattern || options.passes == 0)
        WriteFrame(output, options, options.passes);
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails the write that crosses it, and a pipe whose reader has gone
    // the next write, each with its reason, instead of killing the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // The arguments as given, before the application object looks at them.
    std::vector<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // For the translations only: the tool needs no display and has no event loop.
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(NERILO_VERSION));
    InstallTranslations();

    TOptions options;
    try {
        switch (ParseArguments(arguments, options)) {
        case TRequest::Help:
            std::fputs(qPrintable(Usage()), stdout);
            return 0;
        case TRequest::Version:
            std::printf("nerilo-frames %s\n", NERILO_VERSION);
            return 0;
        case TRequest::Run:
            break;
        }
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "nerilo-frames: %s\n\n%s", qPrintable(error.message),
                     qPrintable(Usage()));
        return ExitUsage;
    }
    try {
        Run(options);
    } catch (const Exception& error) {
        // The program shows its errors with a full stop added; so does the tool.
        std::fprintf(stderr, "nerilo-frames: %s.\n", error.what());
        return ExitFailed;
    }
    return 0;
}
