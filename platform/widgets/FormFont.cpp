#include "platform/widgets/FormFont.h"

namespace nerilo {

// DejaVu Sans comes with every Debian desktop (fontconfig depends on it), so a layout looks
// the same wherever the program runs.
QFont FormFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace nerilo
