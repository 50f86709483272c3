#pragma once

#include <QByteArray>

// One answer of the service manager to an isc_info_svc_line or isc_info_svc_to_eof query.
struct QueryAnswer {
    enum Kind {
        Line,      // a text of output: one line, or (to_eof) a block of lines that may end mid-line
        Running,   // no text yet, the query's timeout passed; ask again
        End,       // the output has ended
        Malformed, // the length bytes point past the buffer
    };
    Kind kind;
    QByteArray text; // the raw bytes of a Line
};

// Reads the response buffer without ever going past its `size` bytes.
QueryAnswer ReadQueryAnswer(const char* buffer, qsizetype size);
