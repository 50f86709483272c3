#include "files/FileCopy.h"

#include "Exception.h"
#include "texts/ErrnoText.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// The errors by which copy_file_range says that it cannot copy between these two
// files (other file systems, an older kernel), as opposed to a failing disk.
bool KernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
}

void ReadAndWrite(int from, int to)
{
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Exception(ErrnoText());
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, chunk.data() + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR) continue;
                throw Exception(ErrnoText());
            }
            written += put;
        }
    }
}

} // namespace

void CopyContent(int from, int to, CopyWay& way)
{
    way = CopyWay::SharedBlocks;
    if (::ioctl(to, FICLONE, from) == 0) return;
    // Any failure of the clone leaves `to` as it was; the kernel then copies.
    way = CopyWay::KernelCopy;
    for (;;) {
        // Each call moves both positions by what it copied, so a fall back to read
        // and write goes on from there.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (copied > 0) continue;
        if (copied == 0) return;
        if (errno == EINTR) continue;
        if (!KernelCannotCopy(errno)) throw Exception(ErrnoText());
        break;
    }
    way = CopyWay::ReadWrite;
    ReadAndWrite(from, to);
}
