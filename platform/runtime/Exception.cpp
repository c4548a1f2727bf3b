#include "platform/runtime/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace nerilo {

namespace {

// The class's name as written in the source, where the compiler's runtime can tell it; the
// layer's own classes without their namespace, as a message names them.
QString ClassName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    QString name = QString::fromLatin1(status == 0 ? readable.get() : type.name());
    if (name.startsWith(QLatin1String("nerilo::")))
        name.remove(0, 8);
    return name;
}

} // namespace

Exception::Exception(const QString& message)
    : FMessage(message)
    , FUtf8(message.toUtf8()) {}

void RaiseInvalidCast(const std::type_info& actual, const std::type_info& asked) {
    throw EInvalidCast(QStringLiteral("Invalid class typecast: %1 is not a %2")
                           .arg(ClassName(actual), ClassName(asked)));
}

} // namespace nerilo
