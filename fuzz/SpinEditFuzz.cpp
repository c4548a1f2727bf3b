// Arbitrary text given to a spin edit whose bounds, precision, unit and decimal separator come
// from the input too. A read of Value must not crash or hang, must land inside the bounds
// whenever MinValue < MaxValue, on the first read and on the one after it, and must give what
// ShownValue gave before it.
//
// Input: one settings byte (bits 0-2 precision -1..6, bit 3 "," as separator, bit 4 raw
// doubles as bounds, bits 5-6 unit length 0..3), the bounds (two 16-bit integers and a scale
// byte, or two raw doubles), the unit's bytes, then the text as UTF-8.

#include "controls/QorSpinEdit.h"
#include "platform/runtime/NumberText.h"

#include <QApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace nerilo;

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : FData(data)
        , FSize(size) {}

    std::uint8_t Byte() { return FOffset < FSize ? FData[FOffset++] : 0; }

    template <typename T> T Raw() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes)
            b = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    QByteArray Rest() {
        const auto* begin = reinterpret_cast<const char*>(FData + FOffset);
        return QByteArray(begin, static_cast<qsizetype>(FSize - FOffset));
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FOffset = 0;
};

double ScaledBound(std::int16_t units, std::uint8_t scale) {
    return units / std::pow(10.0, scale % 4);
}

void CheckWithinBounds(TQorSpinEdit& se, double value, const char* which) {
    const bool hasRange = se.MinValue() < se.MaxValue();
    if (hasRange && !(value >= se.MinValue() && value <= se.MaxValue())) {
        std::fprintf(stderr, "%s read %.17g outside %.17g..%.17g (text \"%s\")\n", which, value,
                     se.MinValue(), se.MaxValue(), qPrintable(se.Text()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc by reference and may edit argv: give it its own, not the fuzzer's.
    static int argc = 1;
    static char name[] = "nerilo-fuzz-spinedit";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t settings = input.Byte();
    const int precision = (settings & 0x07) - 1;
    const bool commaSeparator = (settings & 0x08) != 0;
    const bool rawBounds = (settings & 0x10) != 0;
    const int unitLength = (settings >> 5) & 0x03;

    double min = 0;
    double max = 0;
    if (rawBounds) {
        min = input.Raw<double>();
        max = input.Raw<double>();
    } else {
        const auto low = input.Raw<std::int16_t>();
        const auto high = input.Raw<std::int16_t>();
        const std::uint8_t scale = input.Byte();
        min = ScaledBound(low, scale);
        max = ScaledBound(high, scale);
    }
    QByteArray unit;
    for (int i = 0; i < unitLength; ++i)
        unit.append(static_cast<char>(input.Byte()));

    SetDecimalSeparator(commaSeparator ? u',' : u'.');
    TQorSpinEdit se(nullptr);
    se.SetPrecision(precision);
    se.SetValueUnit(QString::fromLatin1(unit));
    se.SetMinValue(min);
    se.SetMaxValue(max);
    se.SetText(QString::fromUtf8(input.Rest()));

    // What only looks at the value reads what the first read returns.
    const double shown = se.ShownValue();
    const double first = se.Value();
    const bool agree = shown == first || (std::isnan(shown) && std::isnan(first));
    if (!agree) {
        std::fprintf(stderr, "ShownValue %.17g against Value %.17g\n", shown, first);
        std::abort();
    }
    CheckWithinBounds(se, first, "first");
    CheckWithinBounds(se, se.Value(), "second");
    se.Position();
    return 0;
}
