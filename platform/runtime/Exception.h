#pragma once
// The runtime's exception classes. Failures are exceptions; the application object shows an
// escaped one in an error box (its Message() with a full stop added) and goes on.

#include <QByteArray>
#include <QString>

#include <exception>
#include <typeinfo>

namespace nerilo {

class Exception : public std::exception {
public:
    explicit Exception(const QString& message);

    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Text that is not a number.
class EConvertError : public Exception {
    using Exception::Exception;
};

// A file that cannot be opened: "Cannot open file "<full path>". <system reason>"
class EFOpenError : public Exception {
    using Exception::Exception;
};

// A file whose reading failed: "Cannot read file "<full path>". <system reason>"
class EReadError : public Exception {
    using Exception::Exception;
};

// Picture data that the decoder refuses: "Bitmap image is not valid"
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

// A checked cast that failed: "Invalid class typecast: <class of the object> is not a <asked>"
class EInvalidCast : public Exception {
    using Exception::Exception;
};

[[noreturn]] void RaiseInvalidCast(const std::type_info& actual, const std::type_info& asked);

// The library's type test: object as a TClass, or EInvalidCast when it is not one. Like the
// classic "as", no object at all passes as no object.
template <class TClass, class TObject> TClass* CheckedCast(TObject* object) {
    if (!object)
        return nullptr;
    auto* const cast = dynamic_cast<TClass*>(object);
    if (!cast)
        RaiseInvalidCast(typeid(*object), typeid(TClass));
    return cast;
}

} // namespace nerilo
