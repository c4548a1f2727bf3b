#include "platform/runtime/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace {

// The class's name as written in the source, where the compiler's runtime can tell it.
QString ClassName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 ? readable.get() : type.name());
}

} // namespace

Exception::Exception(const QString& message)
    : FMessage(message)
    , FUtf8(message.toUtf8()) {}

void RaiseInvalidCast(const std::type_info& actual, const std::type_info& asked) {
    throw EInvalidCast(QStringLiteral("Invalid class typecast: %1 is not a %2")
                           .arg(ClassName(actual), ClassName(asked)));
}
