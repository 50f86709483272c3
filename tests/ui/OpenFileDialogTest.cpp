/*
 * These tests run the file dialog for real and check its filter, its wording, the path it reports
 * and when its `OnCanClose` hook runs. Each test queues answers first and then calls Execute,
 * which blocks until an answer accepts or rejects the dialog. What can be seen only while the
 * dialog is open is copied out from inside the answer and compared afterwards.
 */
#include "OpenFileDialog.h"
#include "ModalAnswers.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so `answers` reports unused answers first and the folder
// with its files is removed last.
class OpenFileDialogTest : public testing::Test {
protected:
    QString File(const QString& name) const
    {
        const QString path = folder.filePath(name);
        WriteTestFile(path, {});
        return path;
    }

    QTemporaryDir folder;
    OpenFileDialog dialog;
    ModalAnswers answers;
};

// The names the dialog lists, once its folder has been read.
QStringList Listed(QFileDialog& dialog, int expected)
{
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    // The file model fills in the background, so the names are collected afresh on each try until
    // the expected number is there. If that never happens, the wait ends and the last names read
    // are returned, so the caller's comparison shows what was listed.
    auto read = [&] {
        names.clear();
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            names << model->index(row, 0, view->rootIndex()).data().toString();
        return names.size() == expected;
    };
    (void)QTest::qWaitFor(read);
    names.sort();
    return names;
}

TEST_F(OpenFileDialogTest, FilterListsDatabasesAndBackupsWhateverTheCase)
{
    // The second pattern, `*FBK`, has no dot, so `eFBK` and `copiafbk` match it. `*.FDB` does need
    // the dot, which leaves out the file named just `FDB`. Both must match to the end of the name,
    // so `h.fdbx` and `i.fbk.old` are not listed.
    const std::pair<const char*, bool> files[] = {
        {"a.fdb", true}, {"b.FDB", true},  {"c.FBK", true},   {"d.fbk", true},      {"eFBK", true}, {"copiafbk", true},
        {"g.Fdb", true}, {"f.txt", false}, {"h.fdbx", false}, {"i.fbk.old", false}, {"FDB", false},
    };
    QStringList expected;
    for (const auto& [name, listed] : files) {
        File(QLatin1String(name));
        if (listed) expected << QLatin1String(name);
    }
    expected.sort();
    QStringList listed;
    answers.ActOnDialog([&](QFileDialog& shown) {
        listed = Listed(shown, expected.size());
        shown.reject();
    });
    dialog.setDirectory(folder.path());
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Firebird (*.FDB *FBK)")});
}

TEST_F(OpenFileDialogTest, HasNoTitleOrFolderOfItsOwn)
{
    EXPECT_EQ(dialog.windowTitle(), QFileDialog().windowTitle());
    EXPECT_EQ(dialog.directory(), QFileDialog().directory()); // where any file dialog would open
    EXPECT_TRUE(dialog.FileName().isEmpty());
}

TEST_F(OpenFileDialogTest, SpeaksPortugueseWhereQtsTranslationsAreInstalled)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm")))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    QString title;
    QStringList buttons, labels;
    answers.ActOnDialog([&](QFileDialog& shown) {
        title = shown.windowTitle();
        // The search also returns hidden children, which the user does not see, so only visible
        // ones count.
        for (const QPushButton* button : shown.findChildren<QPushButton*>())
            if (button->isVisible()) buttons << button->text();
        for (const QLabel* label : shown.findChildren<QLabel*>())
            if (label->isVisible()) labels << label->text();
        shown.reject();
    });
    dialog.Execute();
    buttons.sort();
    EXPECT_EQ(title, QStringLiteral("Abrir"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Abrir"), QStringLiteral("Cancelar")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("Procurar em:"))) << labels.join(u'|').toStdString();
}

TEST_F(OpenFileDialogTest, HookRunsOnAcceptanceBeforeTheDialogClosesWithThePathSet)
{
    const QString path = File(QStringLiteral("DUV.FBK"));
    int runs = 0;
    // The hook must find the new path already set and the dialog still open. The checks after
    // Execute show that it has closed by then.
    dialog.OnCanClose = [&] {
        ++runs;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.FileName(), path);
    };
    answers.AcceptFile(path);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog.FileName(), path);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OpenFileDialogTest, CancelRunsNoHookAndKeepsTheLastAcceptedPath)
{
    const QString first = File(QStringLiteral("KEB.FDB"));
    int runs = 0;
    dialog.OnCanClose = [&] { ++runs; };
    // Three runs follow: one cancelled before any file was chosen, one accepted, one rejected.
    // Only the second may run the hook or change FileName.
    answers.CancelDialog();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.FileName().isEmpty());
    answers.AcceptFile(first);
    EXPECT_TRUE(dialog.Execute());
    // The next run opens where the last file was, with its name filled in.
    QString offered;
    answers.ActOnDialog([&](QFileDialog& shown) {
        offered = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        EXPECT_EQ(shown.directory().absolutePath(), QDir(folder.path()).absolutePath());
        shown.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(offered, QStringLiteral("KEB.FDB"));
    EXPECT_EQ(dialog.FileName(), first);
    EXPECT_EQ(runs, 1);
}

TEST_F(OpenFileDialogTest, AMissingFileIsNotAccepted)
{
    int runs = 0;
    dialog.OnCanClose = [&] { ++runs; };
    answers.ActOnDialog([&](QFileDialog& shown) {
        auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(folder.filePath(QStringLiteral("NAOEXISTE.FDB")));
        // The warning opens inside this call and is closed by the second queued answer, the OK
        // press below. The key click returns only after that, so the next line tests the dialog as
        // the warning left it.
        QTest::keyClick(name, Qt::Key_Return); // Qt says the file is not found
        EXPECT_TRUE(shown.isVisible());
        shown.reject();
    });
    // Queued second because the file dialog appears first and its warning after it.
    answers.PressInBox(QStringLiteral("OK"));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(dialog.FileName().isEmpty());
}

} // namespace
