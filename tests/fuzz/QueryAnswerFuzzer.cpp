// The parser of the server's answers to a line query: any buffer, read within its size.
#include "QueryAnswer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer of exactly the answer's size, so that a read past it is caught.
    std::vector<char> buffer(data, data + size);
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), qsizetype(buffer.size()));
    if (answer.kind == QueryAnswer::Line) {
        // The text lies inside the buffer, after the item and its two length bytes.
        if (size < 3 || answer.text.size() > qsizetype(size) - 3) std::abort();
        if (std::memcmp(answer.text.constData(), buffer.data() + 3, size_t(answer.text.size())) != 0) std::abort();
    } else if (!answer.text.isEmpty()) {
        std::abort();
    }
    // The input asked for is four bytes' worth at most, and only with a line or alone.
    if (answer.inputWanted < 0 || answer.inputWanted > 0xFFFFFFFFLL) std::abort();
    if (answer.kind == QueryAnswer::Input && answer.inputWanted == 0) std::abort();
    if ((answer.kind == QueryAnswer::Running || answer.kind == QueryAnswer::End) && answer.inputWanted != 0)
        std::abort();
    return 0;
}
