#include "platform/PlainFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bw {

int replaceFile(const std::string& path, const void* bytes, size_t size) {
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());  // a link left there is not followed: it goes
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const auto* at = static_cast<const char*>(bytes);
    size_t left = size;
    int error = 0;
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
        } else {
            at += n;
            left -= size_t(n);
        }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace bw
