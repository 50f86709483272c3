// Restaurar in the window over a database shut down before it, as an administrator does so
// that no user connects: a good backup leaves the new database online and says that the
// earlier one was shut down; a backup that fails once the server began to write puts the
// earlier one back byte for byte, in its shutdown, and says so.
#include "EndToEndFixture.h"
#include "QtPrinting.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

using namespace expected;

namespace {

struct ShutdownCase {
    const char* what;
    const char* mode;
    bool restores;
};

class ShutDownRestore : public EndToEnd, public testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutDownRestore, LeavesTheNewDatabaseOnlineOrTheEarlierOneAsItWas)
{
    const ShutdownCase& c = GetParam();
    const QString account = QStringLiteral("QMTDUV");
    const QString database = QStringLiteral("DUV.FDB");
    server.Password(unrestorable::kReader);
    databases.CreateDatabase(account, database, QStringLiteral("backup"),
                             c.restores
                                 ? QStringLiteral("grant select on T to user %1;\ncommit;\n").arg(unrestorable::kReader)
                                 : unrestorable::Sql());
    ASSERT_NO_FATAL_FAILURE(BackUp(database));
    server.Shutdown(QString::fromLatin1(c.mode), Path(database));
    const QByteArray before = FileContent(Path(database));

    Choose(QStringLiteral("DUV.FBK"));
    ASSERT_EQ(ChosenItem(), 1);
    answers.PressInBox(QStringLiteral("OK"));
    // A backup whose index cannot be rebuilt is offered for a rescue once the server tried it.
    const bool offered = !c.restores;
    if (offered) answers.PressInBox(QStringLiteral("&Não"));
    Start();

    ASSERT_EQ(answers.boxes.size(), offered ? 3u : 2u);
    const auto& box = answers.boxes[1];
    if (offered) {
        EXPECT_EQ(answers.boxes[2].title, QStringLiteral("Confirmar"));
    }
    const QString state = QStringLiteral("em desligamento (shutdown %1)").arg(QString::fromLatin1(c.mode));
    if (c.restores) {
        EXPECT_EQ(box.title, QStringLiteral("Informação")) << box.text.toStdString();
        EXPECT_TRUE(LogLines().contains(QStringLiteral("O arquivo anterior em %1 estava %2; o restaurado está "
                                                       "disponível (online).")
                                            .arg(Path(database), state)))
            << LogLines().join(u'\n').toStdString();
        EXPECT_EQ(databases.Marker(unrestorable::kReader, database), QStringLiteral("backup"));
    } else {
        EXPECT_EQ(box.title, QStringLiteral("Erro"));
        EXPECT_TRUE(box.text.startsWith(kRestoreHeading + u'\n')) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(
            QStringLiteral(
                "O banco de dados %1 foi devolvido como estava antes da restauração. Ele está %2, como antes "
                "da restauração: o servidor não o abre assim, e a execução não pôde conferi-lo. Para "
                "reabri-lo aos sistemas: gfix -online.")
                .arg(Path(database), state)))
            << box.text.toStdString();
        EXPECT_TRUE(FileContent(Path(database)) == before) << "the earlier database, byte for byte";
    }
    ExpectButtonsEnabledAndPointerBack();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("DUV.FBK"), database}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ShutDownRestore,
                         testing::Values(ShutdownCase{"full_restores", "full", true},
                                         ShutdownCase{"full_fails", "full", false},
                                         ShutdownCase{"single_restores", "single", true},
                                         ShutdownCase{"single_fails", "single", false}),
                         NamedByWhat());

} // namespace
