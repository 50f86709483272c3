#pragma once

#include "copies/CopyDestination.h"

#include <QStringList>

// A remote of the user's own rclone configuration (RCLONE_CONFIG, or rclone's default
// file), reached by running Debian's rclone. Its arguments go as a list, never through
// a shell; no secret is ever on its command line, and only its error lines are told.
class RcloneDestination : public CopyDestination {
public:
    // Raises Exception when rclone is not installed or its configuration has no such remote.
    RcloneDestination(RemotePlace place, std::function<bool()> stopWanted);

    QString Describe() const override;
    QString Where(const QString& name) const override;
    QList<DestinationFile> List() override;
    std::optional<qint64> FreeSpace() override { return std::nullopt; }
    void Send(const QString& local, const QString& name) override;
    void Fetch(const QString& name, const QString& local) override;
    QString Md5(const QString& name) override;
    void Rename(const QString& from, const QString& to) override;
    void Remove(const QString& name) override;
    void Write(const QString& name, const QByteArray& content) override;
    QByteArray Read(const QString& name) override;

private:
    struct Outcome {
        int exitCode = -1; // -1: rclone did not end by itself
        QByteArray output;
        QString errors; // RcloneErrors, joined by "; "
    };
    // Why rclone failed: its error lines, else its exit status.
    static QString Reason(const Outcome& outcome);
    // Whether a stop ends a call: one that moves a backup's bytes does; the small ones,
    // the removal of what a stopped transfer left among them, run to their end.
    enum class OnStop { Finish, End };
    // Runs rclone with `arguments`, `input` on its standard input.
    Outcome Call(const QStringList& arguments, OnStop onStop = OnStop::Finish, const QByteArray& input = {});
    // The same, raising Exception with `failure`'s text and rclone's errors unless it succeeded.
    QByteArray Must(const QStringList& arguments, const QString& failure, OnStop onStop = OnStop::Finish,
                    const QByteArray& input = {});

    QString program_;
    RemotePlace place_;
    std::function<bool()> stopWanted_;
};
