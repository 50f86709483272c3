/*
 * Checks the conversion between QString and the bytes of the current C locale's character set, in
 * both directions. The result depends on that locale, so each test with text in it sets one
 * through a LocaleScope before converting.
 */
#include "NarrowText.h"
#include "LocaleScope.h"

#include <gtest/gtest.h>

namespace {

TEST(NarrowText, Utf8LocaleCarriesAccentedLettersBothWays)
{
    LocaleScope locale("C.UTF-8");
    const QString path = QStringLiteral("/dados/Configuração/ção.FDB");
    const QByteArray bytes = ToNarrow(path);
    EXPECT_EQ(bytes, path.toUtf8());
    EXPECT_EQ(FromNarrow(bytes.constData(), bytes.size()), path);
}

TEST(NarrowText, CharacterTheSetLacksGoesAsQuestionMark)
{
    LocaleScope locale("C"); // ASCII
    EXPECT_EQ(ToNarrow(QStringLiteral("ação.FDB")), QByteArray("a??o.FDB"));
    // Bytes that are not ASCII come back as '?', one each, and nothing is dropped.
    const char answer[] = "erro \xE7\xE3o fim";
    // sizeof counts the closing zero, so one is taken off.
    EXPECT_EQ(FromNarrow(answer, sizeof answer - 1), QStringLiteral("erro ??o fim"));
}

TEST(NarrowText, InvalidUtf8FromTheServerIsReplacedNotDropped)
{
    LocaleScope locale("C.UTF-8");
    // The literal is split because a hexadecimal escape swallows the hex digits after it, and b is
    // one.
    const char answer[] = "a\xFF"
                          "b";
    EXPECT_EQ(FromNarrow(answer, 3), QStringLiteral("a?b"));
}

TEST(NarrowText, EmptyText)
{
    EXPECT_TRUE(ToNarrow(QString()).isEmpty());
    EXPECT_TRUE(FromNarrow("", 0).isEmpty());
}

} // namespace
