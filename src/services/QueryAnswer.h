#pragma once

#include <QByteArray>

// One answer of the service manager to an isc_info_svc_line or isc_info_svc_to_eof
// query, with isc_info_svc_stdin when the job reads its input from this client.
struct QueryAnswer {
    enum Kind {
        Line,      // a text of output: one line, or (to_eof) a block of lines that may end mid-line
        Running,   // no text yet, the query's timeout passed; ask again
        Input,     // no text; the job waits for the input it asks for
        End,       // the output has ended
        Malformed, // the length bytes point past the buffer
    };
    Kind kind;
    QByteArray text;       // the raw bytes of a Line
    qint64 inputWanted = 0; // the bytes of input the job asks for, with a Line or Input
};

// Reads the response buffer without ever going past its `size` bytes.
QueryAnswer ReadQueryAnswer(const char* buffer, qsizetype size);
