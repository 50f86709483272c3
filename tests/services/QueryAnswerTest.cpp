/*
 * Checks how ReadQueryAnswer sorts a response buffer into a line of text, a request for input,
 * still running, the end or a malformed answer. The tests lay out raw bytes, an item code, a
 * two-byte length, the text and perhaps further items, and pass the size that counts as filled.
 * The first tests look at the text delivered, the table after them at answers that deliver none.
 */
#include "QueryAnswer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 1024-byte response buffer starting with `head`, the rest filled with 0xEE so that
// reading past a claimed length would show.
std::vector<char> Response(std::initializer_list<unsigned char> head, qsizetype textBytes = 0)
{
    std::vector<char> buffer(1024, static_cast<char>(0xEE));
    qsizetype i = 0;
    for (unsigned char b : head) buffer[i++] = static_cast<char>(b);
    // i still stands just past the head, so the text follows it directly. Head and text together
    // must fit in the 1024 bytes.
    for (qsizetype k = 0; k < textBytes; ++k) buffer[i + k] = 'a';
    return buffer;
}

TEST(QueryAnswer, LineCarriesExactlyItsBytes)
{
    // The length of 5 covers "gbak:" alone; the 1 behind it is the next item and must stay out of
    // the text.
    auto buffer = Response({62, 5, 0, 'g', 'b', 'a', 'k', ':', 1});
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), 1024);
    EXPECT_EQ(answer.kind, QueryAnswer::Line);
    EXPECT_EQ(answer.text, QByteArray("gbak:"));
}

TEST(QueryAnswer, BlockCarriesItsLinesAsTheyCame)
{
    // The 64 after the block does not make this Running, as it does after an empty one: text that
    // came is delivered first.
    auto buffer = Response({63, 5, 0, 'a', '\n', 'b', '\n', 'c', 64});
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), 1024);
    EXPECT_EQ(answer.kind, QueryAnswer::Line);
    EXPECT_EQ(answer.text, QByteArray("a\nb\nc"));
}

TEST(QueryAnswer, LengthIsLowByteFirst)
{
    // 257 needs both length bytes, 1 + 1 * 256; reading just the first would give a single letter.
    auto buffer = Response({62, 0x01, 0x01}, 257);
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), 1024);
    EXPECT_EQ(answer.kind, QueryAnswer::Line);
    EXPECT_EQ(answer.text.size(), 257);
}

TEST(QueryAnswer, LongestLineFillsTheBuffer)
{
    // 0xFD + 3 * 256 is 253 + 768 = 1021, which with the three bytes before the text fills the
    // buffer exactly.
    auto buffer = Response({62, 0xFD, 0x03}, 1021); // 1021 = 1024 - 3
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), 1024);
    EXPECT_EQ(answer.kind, QueryAnswer::Line);
    EXPECT_EQ(answer.text, QByteArray(1021, 'a'));
}

TEST(QueryAnswer, LineAndTheInputAskedForAfterIt)
{
    // One answer can hold both text and a request. The kind stays Line, so a caller has to look at
    // inputWanted as well: 0x80 in the second byte is 128 * 256 = 32768.
    auto buffer = Response({62, 1, 0, 'x', 78, 0x00, 0x80, 0x00, 0x00, 1});
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), 1024);
    EXPECT_EQ(answer.kind, QueryAnswer::Line);
    EXPECT_EQ(answer.text, QByteArray("x"));
    EXPECT_EQ(answer.inputWanted, 32768);
}

// size is what ReadQueryAnswer is told, and may be less than the bytes in the buffer, to show that
// it stops there.
struct KindCase {
    const char* name;
    std::vector<unsigned char> head;
    qsizetype size;
    QueryAnswer::Kind kind;
    qint64 inputWanted = 0;
};

class QueryAnswerKinds : public testing::TestWithParam<KindCase> {};

TEST_P(QueryAnswerKinds, Classifies)
{
    const KindCase& c = GetParam();
    std::vector<char> buffer(1024, static_cast<char>(0xEE));
    std::copy(c.head.begin(), c.head.end(), buffer.begin());
    const QueryAnswer answer = ReadQueryAnswer(buffer.data(), c.size);
    // The tests are named by index, so the case's name goes into each failure message.
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_TRUE(answer.text.isEmpty()) << c.name;
    EXPECT_EQ(answer.inputWanted, c.inputWanted) << c.name;
}

// With no text, the items behind it decide: a non-zero input size gives Input, a 64 within the
// size gives Running, and otherwise the output has ended. A 64 that lies past a size of 3 is not
// seen, hence End. The length 0xFE 0x03 is 1022, one more than the 1021 bytes left after the
// header, hence Malformed.
INSTANTIATE_TEST_SUITE_P(
    Answers, QueryAnswerKinds,
    testing::Values(KindCase{"empty line ends the output", {62, 0, 0}, 1024, QueryAnswer::End},
                    KindCase{"running asks again", {67, 9, 9}, 1024, QueryAnswer::Running},
                    KindCase{"no line within the query's timeout", {62, 0, 0, 64}, 1024, QueryAnswer::Running},
                    KindCase{"no block within the query's timeout", {63, 0, 0, 64}, 1024, QueryAnswer::Running},
                    KindCase{"an empty block then the end item", {63, 0, 0, 1}, 1024, QueryAnswer::End},
                    KindCase{"the timeout flag past a short answer", {62, 0, 0, 64}, 3, QueryAnswer::End},
                    KindCase{"end item", {1}, 1024, QueryAnswer::End},
                    KindCase{"truncated item", {2}, 1024, QueryAnswer::End},
                    KindCase{"length one past the buffer", {62, 0xFE, 0x03}, 1024, QueryAnswer::Malformed},
                    KindCase{"length far past the buffer", {62, 0xFF, 0xFF}, 1024, QueryAnswer::Malformed},
                    KindCase{"length past a short answer", {62, 10, 0}, 8, QueryAnswer::Malformed},
                    KindCase{"no room for the length", {62, 1}, 2, QueryAnswer::Malformed},
                    KindCase{"nothing at all", {}, 0, QueryAnswer::Malformed},
                    KindCase{"no text, input asked for", {62, 0, 0, 78, 0x10, 0, 0, 0, 1}, 1024, QueryAnswer::Input, 16},
                    KindCase{"input asked for, high bytes last", {62, 0, 0, 78, 1, 2, 3, 4, 1}, 1024,
                             QueryAnswer::Input, 0x04030201},
                    KindCase{"no input asked for, the timeout passed", {62, 0, 0, 64, 78, 0, 0, 0, 0, 1}, 1024,
                             QueryAnswer::Running},
                    KindCase{"no input asked for, the timeout flag after it", {62, 0, 0, 78, 0, 0, 0, 0, 64, 1}, 1024,
                             QueryAnswer::Running},
                    KindCase{"no input asked for, no text: the end", {62, 0, 0, 78, 0, 0, 0, 0, 1}, 1024,
                             QueryAnswer::End},
                    KindCase{"the input's size cut by the buffer", {62, 0, 0, 78, 1, 2}, 6, QueryAnswer::Malformed}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
