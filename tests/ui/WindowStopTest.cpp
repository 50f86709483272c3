// While a procedure works the window takes no input but a request to stop it, Esc or
// its close box, each asked in a box; a stop confirmed there undoes what the procedure
// changed.
#include "DatabaseState.h"
#include "EndToEndFixture.h"
#include "FbClientLibrary.h"
#include "QtPrinting.h"
#include "RowsSql.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <sys/stat.h>

using namespace expected;

namespace {

const QString kAccount = QStringLiteral("QMTDUV");
const QString kDatabase = QStringLiteral("DUV.FDB");
const QString kBackup = QStringLiteral("DUV.FBK");
const QString kBackedUp = QStringLiteral("do backup");
const QString kLater = QStringLiteral("depois do backup");
// Rows enough for jobs of a few seconds, with an index that the restore builds at its end.
const QString kManyRows =
    QStringLiteral("create table PEDIDOS (ID integer primary key, CLIENTE varchar(60));\n"
                   "create index PEDIDOS_CLIENTE on PEDIDOS (CLIENTE);\n"
                   "commit;\n") +
    RowsSql(QStringLiteral("PEDIDOS"), QStringLiteral(":i, 'cliente ' || (:i * 7919 - :i / 3)"), 300000);

// The two ways a user asks to stop while the window works.
void PressEscape(TForm1& form) { QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Escape); }
void PressCloseBox(TForm1& form) { form.windowHandle()->close(); }

// What the user may change in the window.
struct Fields {
    QString port;
    QString path;
    int item;
    bool shown;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& fields, std::ostream* out)
{
    *out << "port " << fields.port.toStdString() << ", path " << fields.path.toStdString() << ", item " << fields.item
         << (fields.shown ? ", shown" : ", hidden");
}

// A file's identity and content as the file system tells them.
struct FileStamp {
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

FileStamp StampOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return {status.st_ino, status.st_size, status.st_mtim};
}

class WindowStop : public EndToEnd {
protected:
    // The database with many rows, backed up through the window, then marked as changed.
    void BackedUpDatabase()
    {
        databases.CreateDatabase(kAccount, kDatabase, kBackedUp, kManyRows);
        ASSERT_NO_FATAL_FAILURE(BackUp(kDatabase));
        ASSERT_EQ(answers.boxes.size(), 1u);
        databases.SetMarker(kAccount, kDatabase, kLater);
    }

    // `act` runs in the window's first turn of events after the first server line that
    // holds `text`: where a user's input reaches the working window.
    void OnFirstLineHolding(const QString& text, std::function<void()> act)
    {
        form->onServerLine = [this, text, act = std::move(act), done = false](const QString& line) mutable {
            serverLines << line;
            if (done || !line.contains(text)) return;
            done = true;
            QTimer::singleShot(0, form.get(), act);
        };
    }

    Fields Current() const
    {
        return {form->edtPorta->text(), form->edtDirBanco->text(), ChosenItem(), form->isVisible()};
    }

    // The box asked at `index` is the question whether to stop, "Não" by default.
    void ExpectStopQuestion(size_t index) const
    {
        ASSERT_GT(answers.boxes.size(), index);
        const SeenBox& box = answers.boxes[index];
        EXPECT_EQ(box.title, QStringLiteral("Confirmar"));
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.text, kStopQuestion);
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        EXPECT_EQ(box.defaultButton, QStringLiteral("&Não"));
    }

    // The last box is the notice of a stop under `heading` (no error: the user asked for
    // it), its reason and then `after`.
    void ExpectStoppedBox(const QString& heading, const QString& after) const
    {
        ASSERT_FALSE(answers.boxes.empty());
        const SeenBox& box = answers.boxes.back();
        EXPECT_EQ(box.title, QStringLiteral("ui_end_to_end_tests"));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        // Ended on the server, or ended by itself before the stop reached it: undone either way.
        const QStringList stops{heading + u'\n' + kJobStopped + after, heading + u'\n' + kStoppedAfterJob + after};
        EXPECT_TRUE(stops.contains(box.text)) << box.text.toStdString();
    }

    DatabaseState StateOf(const QString& name)
    {
        return ReadDatabaseState(FbClientLibrary::Instance(), {QStringLiteral("localhost"), server.Port(), Path(name),
                                                               kAccount, server.Password(kAccount)});
    }
};

struct RestoreStopCase {
    const char* what;
    void (*ask)(TForm1&);
    const char* answer;
    bool stops;
};

class RestoreStop : public WindowStop, public testing::WithParamInterface<RestoreStopCase> {};

// A restore asked to stop: "Não" lets it finish, "Sim" puts the earlier database back.
TEST_P(RestoreStop, AsksAndDoesWhatTheAnswerSays)
{
    const RestoreStopCase& stop = GetParam();
    ASSERT_NO_FATAL_FAILURE(BackedUpDatabase());
    Choose(kBackup);
    ASSERT_EQ(ChosenItem(), 1);
    const Fields before = Current();
    OnFirstLineHolding(QStringLiteral("records restored"), [this, &stop] { stop.ask(*form); });
    answers.PressInBox(QString::fromUtf8(stop.answer));
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 3u);
    ExpectStopQuestion(1);
    EXPECT_EQ(Current(), before);
    if (stop.stops) {
        ExpectStoppedBox(kRestoreStopped, DatabasePutBack(Path(kDatabase)));
        EXPECT_FALSE(LogLines().contains(kClosingLine));
        EXPECT_EQ(databases.Marker(kAccount, kDatabase), kLater);
    } else {
        EXPECT_EQ(answers.boxes[2].title, QStringLiteral("Informação"));
        EXPECT_TRUE(
            SuccessBox(QStringLiteral("Backup restaurado com sucesso!")).match(answers.boxes[2].text).hasMatch())
            << answers.boxes[2].text.toStdString();
        ExpectSuccessLog(kRestoreBanner);
        EXPECT_EQ(databases.Marker(kAccount, kDatabase), kBackedUp);
    }
    EXPECT_TRUE(StateOf(kDatabase).Online());
    EXPECT_EQ(Files(), (QStringList{kBackup, kDatabase}));
    ExpectButtonsEnabledAndPointerBack();
}

INSTANTIATE_TEST_SUITE_P(EscAndCloseBox, RestoreStop,
                         testing::Values(RestoreStopCase{"Esc answered Nao", PressEscape, "&Não", false},
                                         RestoreStopCase{"Esc answered Sim", PressEscape, "&Sim", true},
                                         RestoreStopCase{"close box answered Nao", PressCloseBox, "&Não", false},
                                         RestoreStopCase{"close box answered Sim", PressCloseBox, "&Sim", true}),
                         NamedByWhat());

// A backup stopped with Esc and "Sim" keeps the earlier backup as it was and no new file.
TEST_F(WindowStop, AStoppedBackupKeepsTheEarlierOne)
{
    ASSERT_NO_FATAL_FAILURE(BackedUpDatabase());
    const FileStamp earlier = StampOf(Path(kBackup));
    Choose(kDatabase);
    ASSERT_EQ(ChosenItem(), 0);
    OnFirstLineHolding(QStringLiteral("records written"), [this] { PressEscape(*form); });
    answers.PressInBox(QStringLiteral("&Sim"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 3u);
    ExpectStopQuestion(1);
    ExpectStoppedBox(kBackupStopped, BackupStopped(Path(kBackup)));
    const FileStamp now = StampOf(Path(kBackup));
    EXPECT_EQ(now.inode, earlier.inode);
    EXPECT_EQ(now.size, earlier.size);
    EXPECT_EQ(now.modified.tv_sec, earlier.modified.tv_sec);
    EXPECT_EQ(now.modified.tv_nsec, earlier.modified.tv_nsec);
    EXPECT_EQ(Files(), (QStringList{kBackup, kDatabase}));
    ExpectButtonsEnabledAndPointerBack();
}

// Input a user may give the window, and whether it opens the file dialog when idle.
struct Input {
    const char* what;
    std::function<void(TForm1&)> give;
    bool opensTheDialog;
};

QRadioButton* Item(TForm1& form, int index) { return form.rdgProc->findChildren<QRadioButton*>().at(index); }

const Input kInputs[] = {
    {"a click on the Reindexar item", [](TForm1& f) { QTest::mouseClick(Item(f, 2), Qt::LeftButton); }, false},
    {"typing in the path",
     [](TForm1& f) {
         QTest::mouseClick(f.edtDirBanco, Qt::LeftButton);
         QTest::keyClicks(f.edtDirBanco, QStringLiteral("x"));
     },
     false},
    {"Backspace in the port", [](TForm1& f) { QTest::keyClick(f.edtPorta, Qt::Key_Backspace); }, false},
    {"a click on the folder button", [](TForm1& f) { QTest::mouseClick(f.btnSelBanco, Qt::LeftButton); }, true},
};

// Clicks and typing during a backup change nothing, and the close box asks whether to
// stop instead of closing the window; the same input changes the idle window.
TEST_F(WindowStop, InputDuringTheWorkChangesNothing)
{
    databases.CreateDatabase(kAccount, kDatabase, kBackedUp, kManyRows);
    TypePort(server.Port());
    Choose(kDatabase);
    ASSERT_EQ(ChosenItem(), 0);
    const Fields before = Current();
    OnFirstLineHolding(QStringLiteral("records written"), [this, &before] {
        for (const Input& input : kInputs) {
            SCOPED_TRACE(input.what);
            input.give(*form);
            EXPECT_EQ(Current(), before);
        }
        PressCloseBox(*form);
        EXPECT_EQ(Current(), before);
    });
    answers.PressInBox(QStringLiteral("&Não"));
    answers.PressInBox(QStringLiteral("OK"));
    Start();

    ASSERT_EQ(answers.boxes.size(), 2u);
    ExpectStopQuestion(0);
    EXPECT_TRUE(SuccessBox(QStringLiteral("Backup realizado com sucesso!")).match(answers.boxes[1].text).hasMatch())
        << answers.boxes[1].text.toStdString();
    ExpectSuccessLog(kBackupBanner);
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Files(), (QStringList{kBackup, kDatabase}));
    ExpectButtonsEnabledAndPointerBack();

    for (const Input& input : kInputs) {
        SCOPED_TRACE(input.what);
        if (input.opensTheDialog) answers.CancelDialog();
        const Fields idle = Current();
        input.give(*form);
        if (input.opensTheDialog) {
            EXPECT_TRUE(answers.AllAnswered());
        } else {
            EXPECT_NE(Current(), idle);
        }
    }
}

} // namespace
