// The service client against a scripted stand-in for the client library: answers
// and failures that a real server does not give on demand.
#include "CallRecorders.h"
#include "Exception.h"
#include "ExpectedTexts.h"
#include "FakeScripting.h"
#include "FbClientLibrary.h"
#include "ServiceBlocks.h"
#include "ServiceClient.h"
#include "ServiceTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <stdexcept>
#include <vector>

namespace {

using namespace expected;

const QStringList& kNames = kFakeLibraryNames;

// Joins a client, the fake library it calls and the script that library answers from. A test fills
// the script, calls Backup or Restore and then reads the lines delivered and the calls the library
// counted. The client is built from library, so library has to stay declared above it.
class FakeLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        // ScriptOf gives the script back reset. The tests use the same library file in one
        // process, so answers and counts of an earlier test could otherwise show up here.
        script = ScriptOf(FAKE_COMPLETE_DIR);
        // The client hands on a line with a blank at its end; one blank is taken off so that tests
        // compare the bare text. An empty text stays empty.
        calls.onLine = [this](const QString& text) { lines << (text.endsWith(u' ') ? text.chopped(1) : text); };
    }

    void Backup() { client.Run(backup, calls, result); }
    void Restore() { client.Run(restore, calls, result); }

    FakeScript* script = nullptr;
    FbClientLibrary library{kNames, QStringLiteral(FAKE_COMPLETE_DIR)};
    // Reached locally, with the library's default port.
    ServiceClient client{library, {}};
    // Quiet, so the short scripted outputs below pass without a closing line; tests that want the
    // output judged set verbose.
    BackupJob backup{QStringLiteral("/d/X.FDB"), {QStringLiteral("/d/X.FBK")}, false};
    RestoreJob restore{{}, {}, {}, false};
    JobResult result;
    RecordingObserver calls;
    QStringList lines;
};

TEST_F(FakeLibrary, DeliversEveryTextInOrderAndDetaches)
{
    SetLine(script, 0, "gbak: first");
    script->answers[1][0] = 67; // running: an empty text
    SetLine(script, 2, "gbak: second");
    Backup();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("gbak: first"), QString(), QStringLiteral("gbak: second")}));
    EXPECT_EQ(script->attach_calls, 1);
    EXPECT_EQ(script->start_calls, 1);
    // Three scripted answers and one more query, whose answer ends the output.
    EXPECT_EQ(script->query_calls, 4);
    EXPECT_EQ(script->detach_calls, 1);
    EXPECT_EQ(calls.starts, 1);
    EXPECT_EQ(calls.stops, 1);
}

TEST_F(FakeLibrary, APartOfALineWaitsForItsRest)
{
    // The part is held back while the empty text of the running answer goes ahead, then joined to
    // the next answer: "gbak:" and "transportable backup ..." make one line. Five answers
    // therefore give four texts.
    SetPart(script, 0, "gbak:");
    script->answers[1][0] = 67; // running: the job waits for its input
    SetLine(script, 2, "transportable backup -- data in XDR format");
    SetLine(script, 3, "gbak:\t\tbackup file is compressed");
    SetPart(script, 4, "gbak:finishing, closing");
    restore.database = QStringLiteral("/d/X.FDB");
    restore.backupFiles = QStringList{QStringLiteral("/d/X.FBK")};
    Restore();
    EXPECT_EQ(lines, (QStringList{QString(), QStringLiteral("gbak:transportable backup -- data in XDR format"),
                                  QStringLiteral("gbak:\t\tbackup file is compressed"),
                                  QStringLiteral("gbak:finishing, closing")}))
        << "a part left at the end is delivered as it is";
}

TEST_F(FakeLibrary, AnItemOtherThanLineOrRunningEndsTheOutput)
{
    SetLine(script, 0, "one");
    script->answers[1][0] = 2; // isc_info_truncated
    SetLine(script, 2, "never read");
    Backup();
    EXPECT_EQ(lines, QStringList{QStringLiteral("one")});
    EXPECT_EQ(script->query_calls, 2);
}

TEST_F(FakeLibrary, LengthPastTheBufferFailsTheCallAndStillDetaches)
{
    SetLine(script, 0, "before");
    script->answers[1][0] = 62;
    // The two bytes after the item are the length, low byte first: 0xFF and 0x7F make 32767, more
    // than the answer can hold. Taking that many bytes would read past the buffer.
    script->answers[1][1] = 0xFF;
    script->answers[1][2] = 0x7F;
    script->answer_count = 2;
    const QString message = MessageOf([&] { Backup(); });
    EXPECT_TRUE(message.startsWith(kErrorPrefix + QStringLiteral("Resposta inválida do servidor")))
        << message.toStdString();
    EXPECT_EQ(lines, QStringList{QStringLiteral("before")});
    EXPECT_EQ(script->detach_calls, 1);
    EXPECT_EQ(calls.stops, 1);
}

// The status each call returns, 0 for success, and what must have happened by the end. queryFailAt
// counts queries from 0, with -1 for no failing query. name has blanks, so it goes into the
// messages, and the test's own name is made from the index.
struct FailureCase {
    const char* name;
    intptr_t attach, start, detach;
    int queryFailAt;
    QString message;
    int starts, detaches;
    int linesKept;
};

class FakeFailures : public FakeLibrary, public testing::WithParamInterface<FailureCase> {};

TEST_P(FakeFailures, ReachTheCallerWithTheirText)
{
    const FailureCase& c = GetParam();
    script->attach_status = c.attach;
    script->start_status = c.start;
    script->detach_status = c.detach;
    script->query_fail_at = c.queryFailAt;
    script->query_status = 335544000;
    SetLine(script, 0, "line before the failure");
    const std::optional<Raised> raised = RaisedBy([&] { Backup(); });
    ASSERT_TRUE(raised) << c.name;
    EXPECT_EQ(raised->message, c.message) << c.name;
    EXPECT_FALSE(raised->stop) << c.name << ": no stop was asked for";
    EXPECT_EQ(script->start_calls, c.starts) << c.name;
    EXPECT_EQ(script->detach_calls, c.detaches) << c.name;
    EXPECT_EQ(lines.size(), c.linesKept) << c.name;
    // The observer hears the end of the call even where the attach was refused and no job started.
    EXPECT_EQ(calls.stops, 1) << c.name;

    // The object keeps its settings and works again.
    script = ScriptOf(FAKE_COMPLETE_DIR);
    lines.clear();
    SetLine(script, 0, "again");
    EXPECT_NO_THROW(Backup()) << c.name;
    EXPECT_EQ(lines, QStringList{QStringLiteral("again")}) << c.name;
}

// The scripted library's text of a failure with `status`.
QString FakeError(int status) { return kErrorPrefix + QStringLiteral("fake error %1\r\nfake detail").arg(status); }

// A refused attach leaves nothing to start or detach, so both counts are 0; a refused start still
// has its attachment to close. With queryFailAt 1 the first query delivers its line and the second
// fails, so one line is kept. Where query and detach both fail, the query's text comes first and
// the detach's follows after a line break.
INSTANTIATE_TEST_SUITE_P(
    Calls, FakeFailures,
    testing::Values(FailureCase{"attach refused", 335544472, 0, 0, -1, FakeError(335544472), 0, 0, 0},
                    FailureCase{"start refused", 0, 335544344, 0, -1, FakeError(335544344), 1, 1, 0},
                    FailureCase{"query fails after a line", 0, 0, 0, 1, FakeError(335544000), 1, 1, 1},
                    FailureCase{"detach fails after success", 0, 0, 335544001, -1, FakeError(335544001), 1, 1, 1},
                    // The job's own failure is the one that tells what happened.
                    FailureCase{"detach failure follows the query's", 0, 0, 335544002, 1,
                                FakeError(335544000) + QStringLiteral("\r\n") + FakeError(335544002), 1, 1, 1}),
    [](const auto& info) { return std::to_string(info.index); });

// The connection of a job ended on request fails its detach: the user hears of the stop only.
TEST_F(FakeLibrary, AStoppedJobsFailingDetachAddsNothingToTheStop)
{
    script->detach_status = 335544001;
    SetLine(script, 0, "gbak:writing data for table T");
    // A verbose job without its closing line would count as cut short; here the stop has to be
    // told instead.
    backup.verbose = true;
    calls.stopWanted = [this] { return !lines.isEmpty(); };
    const std::optional<Raised> raised = RaisedBy([&] { Backup(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, JobStoppedText());
    EXPECT_TRUE(raised->stop) << "a job ended on request fails as a stop";
    EXPECT_EQ(script->detach_calls, 1);
}

// A job that reached its end just as the stop deleted its attachments: the job itself
// stands, and what becomes of it is the run's to say (it undoes it after a stop), not the
// failing detach's.
TEST_F(FakeLibrary, AJobThatEndedAsTheStopCameIsNoFailureOfItsDetach)
{
    script->detach_status = 335544001;
    SetLine(script, 0, "gbak:writing data for table T");
    SetLine(script, 1, "gbak:closing file, committing, and finishing. 1 bytes written");
    backup.verbose = true;
    // The stop is wanted only once the closing line, the second, has arrived, so the job is
    // complete by then. In the test above it comes after the first line.
    calls.stopWanted = [this] { return lines.size() >= 2; };
    EXPECT_NO_THROW(Backup());
    EXPECT_EQ(script->detach_calls, 1);
}

TEST_F(FakeLibrary, StatusWithATopBitSetIsNoFailure)
{
    // Bit 30, bit 31 and both. In a 64-bit intptr_t none of the three is negative, so looking at
    // the sign would not tell them from an error code.
    for (intptr_t status : {intptr_t(0x40000001), intptr_t(0x80000001), intptr_t(0xC0000001)}) {
        script = ScriptOf(FAKE_COMPLETE_DIR);
        script->attach_status = status;
        script->start_status = status;
        script->detach_status = status;
        EXPECT_NO_THROW(Backup()) << std::hex << status;
        EXPECT_EQ(script->detach_calls, 1);
    }
}

TEST_F(FakeLibrary, LengthConversionFailsAfterTheAttachAndBeforeAnyJob)
{
    // What follows the "=" in the path is read as a length, and "b/X.FBK" is no number. The
    // conversion happens once the attachment is open, so that must still be closed; the message
    // carries no kErrorPrefix, unlike the failures the library reports.
    backup.backupFiles = QStringList{QStringLiteral("/srv/a=b/X.FBK")};
    EXPECT_EQ(MessageOf([&] { Backup(); }), QStringLiteral("'b/X.FBK' is not a valid integer value"));
    EXPECT_EQ(script->attach_calls, 1);
    EXPECT_EQ(script->start_calls, 0);
    EXPECT_EQ(script->detach_calls, 1);
}

TEST_F(FakeLibrary, ProgressHandlerFailurePassesUnchangedAfterTheDetach)
{
    SetLine(script, 0, "one");
    // Replaces the fixture's handler, so lines stays empty. The exception has to come out with its
    // own type, after the detach and the end of the call.
    calls.onLine = [](const QString&) { throw std::logic_error("handler"); };
    EXPECT_THROW(Backup(), std::logic_error);
    EXPECT_EQ(script->detach_calls, 1);
    EXPECT_EQ(calls.stops, 1);
}

TEST_F(FakeLibrary, RestoreSendsItsBlockWithReplace)
{
    restore.options = roReplace;
    restore.verbose = true;
    restore.database = QStringLiteral("/d/X.FDB");
    restore.backupFiles = QStringList{QStringLiteral("/d/X.FBK")};
    SetLine(script, 0, "gbak:adjusting the ONLINE and FORCED WRITES flags");
    Restore();
    const QByteArray sent(reinterpret_cast<const char*>(script->last_start_block), script->last_start_length);
    EXPECT_EQ(sent, RestoreStartBlock(restore.backupFiles, restore.database, true, roReplace));
    // The options are the last four bytes, low byte first: 0x1000 is sent as 00 10 00 00, so the
    // second byte holds the bit.
    EXPECT_EQ(static_cast<unsigned char>(sent.right(4)[1]), 0x10); // isc_spb_res_replace
}

// Parallel workers are asked of a 5.0 or later server only: an older one is sent nothing new.
TEST_F(FakeLibrary, ParallelWorkersGoOnlyToAServerThatTakesThem)
{
    for (const char* version : {"LI-V2.5.9.27139 Firebird 2.5", "LI-V3.0.11.33703 Firebird 3.0",
                                "LI-V4.0.5.3140 Firebird 4.0", "LI-V5.0.4.1812 Firebird 5.0"}) {
        // The client stays the same while the version changes, so it has to look at the version
        // again for each job.
        std::snprintf(script->server_version, sizeof script->server_version, "%s", version);
        backup.parallelWorkers = 4;
        Backup();
        const QByteArray sent(reinterpret_cast<const char*>(script->last_start_block), script->last_start_length);
        const bool takesThem = QByteArray(version).contains("V5.");
        EXPECT_EQ(sent, BackupStartBlock(backup.database, backup.backupFiles, false, takesThem ? 4 : 0)) << version;
        // The length 5 is given because the bytes hold zeros, at which a plain C string would end.
        // They are the item and then 4 as a 32-bit number, low byte first.
        EXPECT_EQ(sent.contains(QByteArray("\x15\x04\x00\x00\x00", 5)), takesThem) << version;
    }
}

// The server ends a job cut short (a truncated backup file) quietly: only the
// missing closing line tells it.
struct EndingCase {
    const char* name;
    bool restore;
    std::vector<QByteArray> lines;
    bool completes;
    const char* serverVersion = "LI-V3.0.11.33703 Firebird 3.0";
};

class JobEnding : public FakeLibrary, public testing::WithParamInterface<EndingCase> {};

TEST_P(JobEnding, AVerboseJobWithoutItsClosingLineFails)
{
    const EndingCase& c = GetParam();
    std::snprintf(script->server_version, sizeof script->server_version, "%s", c.serverVersion);
    for (size_t i = 0; i < c.lines.size(); ++i) SetLine(script, int(i), c.lines[i]);
    backup.verbose = restore.verbose = true;
    const auto run = [&] { c.restore ? Restore() : Backup(); };
    if (c.completes) {
        EXPECT_NO_THROW(run());
    } else {
        // The message quotes the last line as it was received, with the blank that the fixture's
        // handler takes off, or "(nenhuma)" if none came.
        const QString last = c.lines.empty() ? QStringLiteral("(nenhuma)") : QString::fromUtf8(c.lines.back() + ' ');
        EXPECT_EQ(MessageOf(run), kErrorPrefix + kEndedEarly + QStringLiteral("\r\nÚltima linha recebida: ") + last);
    }
    EXPECT_EQ(lines.size(), qsizetype(c.lines.size())) << "every line reaches the log first";
    EXPECT_EQ(script->detach_calls, 1);
}

// "finishing, closing, and going home" alone completes a restore on 2.5 but counts as a cut one on
// 3.0 and on an empty version text, where the flags line has to follow. The names become part of
// the test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Outputs, JobEnding,
    testing::Values(
        EndingCase{
            "BackupClosed",
            false,
            {"gbak:writing data for table T", "gbak:closing file, committing, and finishing. 1024 bytes written"},
            true},
        EndingCase{"BackupCut", false, {"gbak:writing data for table T"}, false},
        EndingCase{"BackupSilent", false, {}, false},
        EndingCase{"RestoreClosed",
                   true,
                   {"gbak:finishing, closing, and going home", "gbak:adjusting the ONLINE and FORCED WRITES flags"},
                   true},
        EndingCase{"RestoreCutAfterItsData", true, {"gbak:    restoring data for table T"}, false},
        EndingCase{"RestoreCutBeforeItsFlags", true, {"gbak:finishing, closing, and going home"}, false},
        // 2.5 ends a restore on that line; a version it does not tell is judged as 3.0 is.
        EndingCase{"RestoreOn25Closed",
                   true,
                   {"gbak:finishing, closing, and going home"},
                   true,
                   "LI-V2.5.9.27139 Firebird 2.5"},
        EndingCase{
            "RestoreOn25Cut", true, {"gbak:    restoring data for table T"}, false, "LI-V2.5.9.27139 Firebird 2.5"},
        EndingCase{"RestoreOnAnUntoldVersion", true, {"gbak:finishing, closing, and going home"}, false, ""},
        EndingCase{"RestoreOn50Closed",
                   true,
                   {"gbak:finishing, closing, and going home", "gbak:adjusting the ONLINE and FORCED WRITES flags"},
                   true,
                   "LI-V5.0.4.1812 Firebird 5.0"},
        // Each job has its own closing line.
        EndingCase{"RestoreWithABackupsClosingLine",
                   true,
                   {"gbak:closing file, committing, and finishing. 1024 bytes written"},
                   false}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(FakeLibrary, AQuietJobIsNotJudgedByItsOutput)
{
    // No line is scripted: the same silence fails a verbose backup in the BackupSilent case.
    backup.verbose = false;
    EXPECT_NO_THROW(Backup());
}

TEST_F(FakeLibrary, OldLibraryIsAskedWithIscInterprete)
{
    script->major_version = 1;
    FbClientLibrary oldLibrary(kNames, QStringLiteral(FAKE_COMPLETE_DIR));
    ServiceClient old(oldLibrary, {});
    script->attach_status = 335544472;
    EXPECT_EQ(MessageOf([&] { old.Run(backup, calls, result); }), FakeError(335544472));
    EXPECT_GT(script->isc_interprete_calls, 0);
    EXPECT_EQ(script->fb_interpret_calls, 0);
}

// A client given no host reaches the server locally; one given a host, over TCP/IP.
struct HostCase {
    const char* host;
    int port;
    const char* attached; // the service manager's name the library was given
};

class HostRule : public FakeLibrary, public testing::WithParamInterface<HostCase> {};

TEST_P(HostRule, TheHostChoosesTheProtocol)
{
    const HostCase& c = GetParam();
    ServiceClient reached(library, {QString::fromUtf8(c.host), c.port, {}, {}, {}});
    reached.Run(backup, calls, result);
    EXPECT_STREQ(script->last_attach_name, c.attached);
}

// A port without a host is ignored: "" with 3051 still gives "service_mgr". With a host, port 0
// leaves the port out and 3051 is written after a slash.
INSTANTIATE_TEST_SUITE_P(Hosts, HostRule,
                         testing::Values(HostCase{"", 0, "service_mgr"}, HostCase{"", 3051, "service_mgr"},
                                         HostCase{"localhost", 0, "localhost:service_mgr"},
                                         HostCase{"localhost", 3051, "localhost/3051:service_mgr"}));

TEST(ClientLibraryLoad, MissingLibraryNamesBothFilesAndIsTriedAgainLater)
{
    QTemporaryDir folder;
    // A file of another processor in the folder is named in the text.
    QFile foreign(folder.filePath(QStringLiteral("libfbclient.so")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // Zeros but for the bytes set below: enough to tell the file's processor, not enough to load
    // it.
    QByteArray header(64, '\0');
    // The literal is split because the E after \x7f would be read as a further hexadecimal digit.
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    header[4] = 1;  // 32-bit
    header[5] = 1;  // little endian
    header[18] = 3; // EM_386
    foreign.write(header);
    foreign.close();

    FbClientLibrary library(kNames, folder.path());
    ServiceClient client(library, {});
    const BackupJob backup{QStringLiteral("/d/X.FDB"), {QStringLiteral("/d/X.FBK")}, false};
    RecordingObserver calls;
    JobResult result;
    const QString message = MessageOf([&] { client.Run(backup, calls, result); });
    EXPECT_TRUE(message.startsWith(
        kErrorPrefix + QStringLiteral("-314. Cannot load vendor library [libfbclient.so.2 or libfbclient.so]. "
                                      "libfbclient.so has unsupported architecture [x86]. Required [x64].\r\n")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(
        QStringLiteral("\r\nHint: check it is in the PATH or application EXE directories, and has x64 bitness.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral(".\r\nHint"))) << "the reason keeps no full stop";
    EXPECT_EQ(calls.stops, 1);

    FakeScript* script = ScriptOf(FAKE_COMPLETE_DIR);
    // The copy takes the first of the two names while the foreign file keeps the second. The same
    // client is run again, so a failed load must not be remembered.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_COMPLETE_DIR "/libfbclient.so.2"),
                            folder.filePath(QStringLiteral("libfbclient.so.2"))));
    EXPECT_EQ(script->attach_calls, 0) << "nothing reached the server";
    // The copy is another file, so it carries its own script: reset and check it.
    FakeScript* copied = ScriptOf(folder.path().toUtf8().constData());
    EXPECT_NO_THROW(client.Run(backup, calls, result));
    EXPECT_EQ(copied->attach_calls, 1);
}

TEST(ClientLibraryLoad, MissingEntryPointIsNamedAndNothingIsSent)
{
    FakeScript* script = ScriptOf(FAKE_PARTIAL_DIR);
    FbClientLibrary library(kNames, QStringLiteral(FAKE_PARTIAL_DIR));
    ServiceClient client(library, {});
    RecordingObserver calls;
    JobResult result;
    // The job can be empty because the call fails before the job matters: the missing entry point
    // is found before the first attach.
    EXPECT_EQ(MessageOf([&] { client.Run(BackupJob{}, calls, result); }),
              kErrorPrefix + QStringLiteral("-315. Cannot get vendor library entry point[s]. [isc_service_query]"));
    EXPECT_EQ(script->attach_calls, 0);
}

} // namespace
