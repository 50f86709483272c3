// The parser of the server's answer to a version query: any buffer, read within its size.
#include "ServerVersion.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer of exactly the answer's size, so that a read past it is caught.
    std::vector<char> buffer(data, data + size);
    const ServerVersion version = ReadVersionAnswer(buffer.data(), qsizetype(buffer.size()));
    if (version.text.size() > qsizetype(size)) std::abort();
    if (version.major < 0 || version.minor < 0 || (version.text.isEmpty() && version.major != 0)) std::abort();
    return 0;
}
