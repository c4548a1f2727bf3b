// A shim the end-to-end tests preload into the program (LD_PRELOAD) to stand for a slow file
// system: every read() of a file named t128_1.bmp first notes its offset in the file named by
// NERILO_SLOW_READ_LOG, one line a read, then sleeps NERILO_SLOW_READ_MS. Other reads pass
// straight through.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool IsTexture(int descriptor) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    const char* name = std::strrchr(path, '/');
    return name && std::strcmp(name, "/t128_1.bmp") == 0;
}

void NoteRead(int descriptor) {
    const char* log = std::getenv("NERILO_SLOW_READ_LOG");
    if (!log)
        return;
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    ::dprintf(out, "read at %lld\n", static_cast<long long>(::lseek(descriptor, 0, SEEK_CUR)));
    ::close(out);
}

void Pause() {
    const char* delay = std::getenv("NERILO_SLOW_READ_MS");
    const long milliseconds = delay ? std::atol(delay) : 0;
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
    while (::nanosleep(&pause, &pause) != 0) {
    }
}

} // namespace

extern "C" ssize_t read(int descriptor, void* buffer, size_t size) {
    using TRead = ssize_t (*)(int, void*, size_t);
    static const auto realRead = reinterpret_cast<TRead>(::dlsym(RTLD_NEXT, "read"));
    if (IsTexture(descriptor)) {
        NoteRead(descriptor);
        Pause();
    }
    return realRead(descriptor, buffer, size);
}
