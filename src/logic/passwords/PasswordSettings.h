#pragma once

#include <QString>

// The passwords of the login accounts, kept in a file of the user's configuration
// folder that only its owner may read; the companion command edits it.
class PasswordSettings {
public:
    // $XDG_CONFIG_HOME/utilitario-backup/senhas, by default ~/.config/utilitario-backup/senhas.
    static QString DefaultPath();
    // The name of the companion command, for the hints of the notices.
    static constexpr const char* kToolName = "utilitario-backup-senha";

    PasswordSettings() : PasswordSettings(DefaultPath()) {}
    explicit PasswordSettings(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    struct Lookup {
        QString password; // empty when there is none
        QString problem;  // for the technician when there is none; never holds a password
    };
    // Reads the file afresh, so that a password set while the program runs counts.
    Lookup Find(const QString& account) const;

private:
    QString path_;
};
