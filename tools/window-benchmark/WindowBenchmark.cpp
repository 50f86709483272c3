// Measures what the window adds to a long restore: a verbose restore whose output
// has more than 100,000 lines, run through the real window on the offscreen
// platform (the backup file chosen in its dialog, Start pressed, the boxes answered)
// and, alternately, by fbsvcmgr with its output thrown away. Prints the median wall
// times, their ratio and the peak memory of this process, which holds the window.
//
//   window-benchmark [RUNS]        (5 runs of each by default)

#include "Application.h"
#include "BenchmarkFigures.h"
#include "PrivateFirebird.h"
#include "TForm1.h"
#include "passwords/PasswordSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

constexpr int kTables = 170;
constexpr int kColumns = 200; // each column gives two lines: its domain and itself
constexpr int kMinimumLines = 100000;
const QString kAccount = QStringLiteral("QMTDUV"); // the account of DUV.FDB

// Answers the window's dialog with one file and its boxes with their default button,
// noting when the last box came up.
class Answerer : public QObject {
public:
    explicit Answerer(QString file) : file_(std::move(file)) { qApp->installEventFilter(this); }

    qint64 boxShownAt = -1; // ms on `clock`
    QString boxText;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow()) return false;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            boxShownAt = clock.elapsed();
            boxText = box->text();
        }
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                files->selectFile(file_);
                static_cast<QDialog*>(files)->accept(); // as the Open button does
            } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                box->defaultButton()->click();
            }
        });
        return false;
    }

private:
    QString file_;
};

QString ManyColumnsSql()
{
    QString sql;
    for (int table = 0; table < kTables; ++table) {
        QStringList columns;
        for (int column = 0; column < kColumns; ++column) columns << QStringLiteral("C%1 integer").arg(column);
        sql += QStringLiteral("create table T%1 (%2);\n").arg(table).arg(columns.join(QStringLiteral(", ")));
    }
    return sql;
}

QStringList ServiceArguments(PrivateFirebird& server)
{
    return {QStringLiteral("localhost/%1:service_mgr").arg(server.Port()), QStringLiteral("user"), kAccount,
            QStringLiteral("password"), server.Password(kAccount)};
}

// One restore through the window: from the press of Start to its success box.
double RunWindow(TForm1& form, Answerer& answerer)
{
    form.btnSelBanco->click(); // the dialog picks the backup: Restaurar is chosen
    answerer.clock.start();
    answerer.boxShownAt = -1;
    form.btnProcedimento->click();
    if (!answerer.boxText.startsWith(QStringLiteral("Backup restaurado com sucesso!")))
        throw std::runtime_error("the restore failed: " + answerer.boxText.toStdString());
    return answerer.boxShownAt / 1e3;
}

void WritePasswords(const QString& path, const QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot write the password settings");
    file.write((kAccount + u'=' + password + u'\n').toUtf8());
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int applicationArgc = 1;
    Application application(applicationArgc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    try {
        PrivateFirebird server;
        const QString folder = server.DataDir();
        const QString database = QDir(folder).filePath(QStringLiteral("DUV.FDB"));
        const QString backup = QDir(folder).filePath(QStringLiteral("DUV.FBK"));
        std::printf("creating a database of %d tables of %d columns...\n", kTables, kColumns);
        server.CreateDatabase(kAccount, database, ManyColumnsSql());
        RunFbsvcmgr(ServiceArguments(server) + QStringList{QStringLiteral("action_backup"), QStringLiteral("dbname"),
                                                           database, QStringLiteral("bkp_file"), backup});
        const QStringList restore = ServiceArguments(server) + QStringList{QStringLiteral("action_restore"),
                                                                           QStringLiteral("bkp_file"),
                                                                           backup,
                                                                           QStringLiteral("dbname"),
                                                                           database,
                                                                           QStringLiteral("verbose"),
                                                                           QStringLiteral("res_replace")};
        QByteArray output;
        RunFbsvcmgr(restore, &output);
        const qsizetype lines = output.count('\n');
        std::printf("a verbose restore prints %lld lines\n", static_cast<long long>(lines));
        if (lines < kMinimumLines) throw std::runtime_error("too few lines for the measure");

        QTemporaryDir settings;
        const QString passwordFile = settings.filePath(QStringLiteral("senhas"));
        WritePasswords(passwordFile, server.Password(kAccount));
        PasswordSettings passwords(passwordFile);
        TForm1 form(passwords);
        form.show();
        form.edtPorta->setText(QString::number(server.Port()));
        Answerer answerer(backup);

        std::vector<double> window, fbsvcmgr;
        for (int run = 1; run <= runs; ++run) {
            const double windowCpuBefore = CpuSeconds(RUSAGE_SELF);
            window.push_back(RunWindow(form, answerer));
            const double windowCpu = CpuSeconds(RUSAGE_SELF) - windowCpuBefore;
            const double fbsvcmgrCpuBefore = CpuSeconds(RUSAGE_CHILDREN);
            fbsvcmgr.push_back(RunFbsvcmgr(restore));
            const double fbsvcmgrCpu = CpuSeconds(RUSAGE_CHILDREN) - fbsvcmgrCpuBefore;
            std::printf("run %d: window %.2f s (processor %.2f s, log %d lines), fbsvcmgr %.2f s (processor %.2f s)\n",
                        run, window.back(), windowCpu, form.mmoProgresso->document()->blockCount(), fbsvcmgr.back(),
                        fbsvcmgrCpu);
            std::fflush(stdout);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double windowMedian = Median(window);
        const double fbsvcmgrMedian = Median(fbsvcmgr);
        std::printf("median wall time: window %.2f s, fbsvcmgr %.2f s, ratio %.3f (target at most 1.05)\n",
                    windowMedian, fbsvcmgrMedian, windowMedian / fbsvcmgrMedian);
        std::printf("peak memory of the window's process: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "window-benchmark: %s\n", failure.what());
        return 1;
    }
    return 0;
}
