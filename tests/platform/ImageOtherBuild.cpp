// Image.h as a build with the other choice of the X11 Render path reads it: the class, which
// the library's users compile against, must come out the same either way.

#if NERILO_X11_RENDER
#undef NERILO_X11_RENDER
#define NERILO_X11_RENDER 0
#else
#undef NERILO_X11_RENDER
#define NERILO_X11_RENDER 1
#endif

#include "platform/widgets/Image.h"

#include <cstddef>
#include <utility>

std::pair<std::size_t, std::size_t> ImageLayoutInTheOtherBuild() {
    return {sizeof(nerilo::TImage), alignof(nerilo::TImage)};
}
