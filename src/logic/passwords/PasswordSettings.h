#pragma once

#include <QString>

#include <optional>

// The passwords of the login accounts, kept in a file of the user's configuration
// folder that only its owner may read; the companion command edits it.
class PasswordSettings {
public:
    // $XDG_CONFIG_HOME/utilitario-backup/senhas, by default ~/.config/utilitario-backup/senhas.
    static QString DefaultPath();
    // The name of the companion command, for the hints of the notices.
    static constexpr const char* kToolName = "utilitario-backup-senha";

    // An account name as typed, in the form the file keeps it: upper case, as Firebird
    // keeps user names and the table of databases names them. Nothing when it cannot
    // name an account in the file (empty, beginning with '#', or holding '=', a blank
    // or a control character).
    static std::optional<QString> AccountName(const QString& typed);

    PasswordSettings() : PasswordSettings(DefaultPath()) {}
    explicit PasswordSettings(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    struct Lookup {
        QString password; // empty when there is none
        QString problem;  // for the technician when there is none; never holds a password
    };
    // Reads the file afresh, so that a password set while the program runs counts.
    Lookup Find(const QString& account) const;

    // The changes, each to an account as AccountName gives it. Each raises Exception with
    // why nothing was changed, for the technician, and never with a password. The file
    // keeps its other lines as they are and is written whole, readable by its owner alone.

    // Raises why the file may not be changed as it is now (others may reach it, or it
    // cannot be read). Asked before a password is typed in vain.
    void RequireChangeable() const;
    // Gives `account` the password, which may not be empty.
    void Set(const QString& account, const QString& password) const;
    // Removes the password of `account`, which must have one.
    void Remove(const QString& account) const;

private:
    // The file's text, for a change; raises the refusal when it may not be changed.
    QString ReadForChange() const;
    void Write(const QString& text) const;

    QString path_;
};
