#pragma once
// Bitmap resources by name, as the classic loader finds them in a program, on Qt's resource
// system.
//
// A bitmap resource NAME is a file ":/bitmaps/NAME.bmp" compiled into the program or into one
// of the libraries it links; a static library must have registered its resources first
// (Q_INIT_RESOURCE). Names compare without regard to case, as classic resource names do, so
// "DropDown" finds DROPDOWN.bmp.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"

#include <QString>

namespace nerilo {

// A resource that the program does not have: "Resource <name> not found"
class EResNotFound : public Exception {
    using Exception::Exception;
};

// Loads the named bitmap resource into bitmap as LoadFromStream reads a file; raises
// EResNotFound when there is none by that name.
void LoadFromResourceName(TBitmap& bitmap, const QString& name);

} // namespace nerilo
