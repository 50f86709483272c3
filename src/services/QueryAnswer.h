#pragma once

#include <QByteArray>

// One answer of the service manager to an isc_info_svc_line query.
struct QueryAnswer {
    enum Kind {
        Line,      // a text of output
        Running,   // no text yet; ask again
        End,       // the output has ended
        Malformed, // the length bytes point past the buffer
    };
    Kind kind;
    QByteArray text; // the raw bytes of a Line
};

// Reads the response buffer without ever going past its `size` bytes.
QueryAnswer ReadQueryAnswer(const char* buffer, qsizetype size);
