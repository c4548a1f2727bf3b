// nerilo-frames: runs the ripple animation headless and writes its frames as pictures.
//
// The passes are those of one animation run in a freshly started program: zero grids, the
// random sequence from its start, a drop into HeightA every pass, the phase starting true.
// Exit status: 0 done, 1 the texture could not be loaded or an output not written, 2 bad
// arguments.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"
#include "sim/Ripple.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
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
    "                  numbered from 1\n"
    "  --density D     damping shift 0 .. 255 (default 4), taken modulo 32; larger\n"
    "                  keeps waves longer\n"
    "  --scale S       enlarge the frame S times by repeating pixels, 1 .. 16 (default 1)\n"
    "  --help          show this text\n";

struct TUsageError {
    std::string message;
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

int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw TUsageError{option + " needs a whole number, not \"" + text + "\""};
    const bool hasUpperBound = high != INT_MAX;
    if (value < low || value > high)
        throw TUsageError{
            option +
            (hasUpperBound ? " must lie in " + std::to_string(low) + " .. " + std::to_string(high)
                           : " must be at least " + std::to_string(low)) +
            ", not " + text};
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
            throw TUsageError{"--out may hold one %d (or %0Nd) and %% only"};
        result.isPattern = true;
        result.width = width;
        result.fill = isZeroFilled ? QLatin1Char('0') : QLatin1Char(' ');
        part = &result.suffix;
        i = at;
    }
    return result;
}

TOptions ParseArguments(const QStringList& arguments) {
    TOptions options;
    bool hasOut = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const std::string option = arguments[i].toStdString();
        const bool isKnown = option == "--texture" || option == "--passes" ||
                             option == "--density" || option == "--scale" || option == "--out";
        if (!isKnown)
            throw TUsageError{"unknown argument: " + option};
        if (i + 1 >= arguments.size())
            throw TUsageError{option + " needs a value"};
        const QString value = arguments[++i];
        if (option == "--texture") {
            options.texture = value;
        } else if (option == "--passes") {
            options.passes = ParseNumber(option, value.toStdString(), 0, INT_MAX);
        } else if (option == "--density") {
            options.density = ParseNumber(option, value.toStdString(), 0, 255);
        } else if (option == "--scale") {
            options.scale = ParseNumber(option, value.toStdString(), 1, 16);
        } else {
            options.out = ParseOutputName(value);
            const QString extension = QFileInfo(value).suffix().toLower();
            if (extension != QLatin1String("png") && extension != QLatin1String("bmp") &&
                extension != QLatin1String("ppm"))
                throw TUsageError{"--out must end in .png, .bmp or .ppm"};
            options.outFormat = extension.toLatin1();
            hasOut = true;
        }
    }
    if (options.texture.isEmpty() || options.passes < 0 || !hasOut)
        throw TUsageError{"--texture, --passes and --out are needed"};
    return options;
}

void WriteFrame(const TBitmap& frame, const TOptions& options, int pass) {
    const QString fileName = options.out.ForPass(pass);
    const QImage& pixels = frame.Image();
    const QImage enlarged =
        options.scale == 1
            ? pixels
            : pixels.scaled(pixels.width() * options.scale, pixels.height() * options.scale,
                            Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QFile file(fileName);
    const bool isWritten =
        file.open(QIODevice::WriteOnly) && enlarged.save(&file, options.outFormat.constData());
    if (!isWritten)
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
}

void Run(const TOptions& options) {
    TBitmap texture;
    texture.LoadFromFile(options.texture);
    texture.SetPixelFormat(pf24bit);
    TBitmap output;
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);

    const auto dampingShift = static_cast<std::uint8_t>(options.density);
    bool phase = true;
    for (int pass = 1; pass <= options.passes; ++pass) {
        AddDrop(HeightA);
        if (phase) {
            StepWaves(HeightA, HeightB, dampingShift);
            RenderFrame(HeightB, texture, output);
        } else {
            StepWaves(HeightB, HeightA, dampingShift);
            RenderFrame(HeightA, texture, output);
        }
        phase = !phase;
        if (options.out.isPattern)
            WriteFrame(output, options, pass);
    }
    if (!options.out.isPattern)
        WriteFrame(output, options, options.passes);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }

    TOptions options;
    try {
        options = ParseArguments(arguments);
    } catch (const TUsageError& error) {
        std::fprintf(stderr, "nerilo-frames: %s\n\n%s", error.message.c_str(), Usage);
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
