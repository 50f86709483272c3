/* A scripted stand-in for libfbclient: it answers the service calls from a
   FakeScript so that tests can produce answers no real server gives. */
#include "fake_fbclient.h"

#include <stdio.h>
#include <string.h>

/* As wide as a pointer, so the elements of a status vector are stepped through at that size. */
typedef intptr_t ISC_STATUS;

/* The one state behind all the calls: tests set the answers in it and read back the counters and
   the last blocks sent. */
static struct FakeScript script;

/* Hands out the script after wiping it, so a second call also loses the answers and counters of
   the first. Zero would be a meaningful value for query_fail_at, namely the first query, so -1
   stands for no failure. */
struct FakeScript* fake_script(void)
{
    memset(&script, 0, sizeof script);
    script.query_fail_at = -1;
    script.major_version = 3;
    strcpy(script.server_version, "LI-V3.0.11.33703 Firebird 3.0");
    strcpy(script.shutdown_mode, "0");
    return &script;
}

/* The fake's status vector is a list of pairs { 1, code } ended by 0: an error line
   "fake error <code>" and a second line "fake detail", so that joining shows. */
static ISC_STATUS fail(ISC_STATUS* status, intptr_t code)
{
    /* For code 5 the vector is 1, 5, 1, 0, 0: the pair for "fake error 5", the pair for the detail
       line, and the end. The code is returned so that a call can fail and return in one statement. */
    status[0] = 1;
    status[1] = code;
    status[2] = 1;
    status[3] = 0;
    status[4] = 0;
    return code;
}

ISC_STATUS isc_service_attach(ISC_STATUS* status, unsigned short name_length, const char* name, unsigned int* handle,
                              unsigned short spb_length, const char* spb)
{
    (void)spb_length;
    (void)spb;
    /* Counted before the scripted failure, so refused attempts are in the number too. */
    ++script.attach_calls;
    /* The name comes with a length and need not end in a zero byte, hence the precision in the
       format; a name too long for the field is cut. */
    snprintf(script.last_attach_name, sizeof script.last_attach_name, "%.*s", (int)name_length, name);
    if (script.attach_status) return fail(status, script.attach_status);
    *handle = 42;
    return 0;
}

ISC_STATUS isc_service_start(ISC_STATUS* status, unsigned int* handle, int* reserved, unsigned short length,
                             const char* block)
{
    (void)handle;
    (void)reserved;
    ++script.start_calls;
    /* A block larger than the field is not recorded, and the block and length of the call before
       it stay in place. */
    if (length <= sizeof script.last_start_block) {
        memcpy(script.last_start_block, block, length);
        script.last_start_length = length;
    }
    if (script.start_status) return fail(status, script.start_status);
    return 0;
}

#ifndef FAKE_PARTIAL
/* Left out when FAKE_PARTIAL is defined, which gives a library that loads but lacks this one entry
   point. */
ISC_STATUS isc_service_query(ISC_STATUS* status, unsigned int* handle, int* reserved, unsigned short send_length,
                             const char* send, unsigned short request_length, const char* request,
                             unsigned short buffer_length, char* buffer)
{
    (void)handle;
    (void)reserved;
    (void)send_length;
    (void)send;
    /* Answered apart from the scripted lines: it neither raises query_calls nor uses up an answer,
       so asking for the version does not shift their order. */
    if (request_length == 1 && (unsigned char)request[0] == 55) { /* isc_info_svc_server_version */
        const size_t length = strlen(script.server_version);
        /* The four extra bytes are the tag, the two-byte length and the end mark. The default text
           has 29 characters, so it needs a buffer of at least 33. */
        if (length == 0 || buffer_length < length + 4) return fail(status, 335544344);
        memset(buffer, 0, buffer_length);
        buffer[0] = 55;
        buffer[1] = (char)(length & 0xff);
        buffer[2] = (char)(length >> 8);
        memcpy(buffer + 3, script.server_version, length);
        buffer[3 + length] = 1; /* isc_info_end */
        return 0;
    }
    /* Counts from 0 and moves on even when the query fails, so a query_fail_at of 2 fails the
       third query and the fourth gets answer 3. */
    const int index = script.query_calls++;
    if (index == script.query_fail_at) return fail(status, script.query_status);
    memset(buffer, 0, buffer_length);
    if (index < script.answer_count) {
        /* Copies no more than the buffer holds and at most 1024 bytes; what remains of the buffer
           is zero from the memset above. */
        memcpy(buffer, script.answers[index], buffer_length < 1024 ? buffer_length : 1024);
    } else {
        /* The two length bytes are zero already. Once the answers have run out, every further
           query gets this same end. */
        buffer[0] = 62; /* isc_info_svc_line, length 0: the end */
    }
    return 0;
}
#endif

ISC_STATUS isc_service_detach(ISC_STATUS* status, unsigned int* handle)
{
    ++script.detach_calls;
    *handle = 0;
    /* By now the handle is cleared and the call counted, so a failing detach still leaves the
       caller without a handle. */
    if (script.detach_status) return fail(status, script.detach_status);
    return 0;
}

/* Gives one line of the vector per call and moves the caller's pointer on by one pair. After fail
   with code 5, the calls give "fake error 5", then "fake detail", then 0 with an empty text, which
   ends the caller's loop. */
static int interpret(char* buffer, unsigned size, const ISC_STATUS** vector)
{
    const ISC_STATUS* v = *vector;
    if (v[0] == 0) {
        buffer[0] = '\0';
        return 0;
    }
    *vector = v + 2;
    return v[1] ? snprintf(buffer, size, "fake error %ld", (long)v[1]) : snprintf(buffer, size, "fake detail");
}

int fb_interpret(char* buffer, unsigned int size, const ISC_STATUS** vector)
{
    ++script.fb_interpret_calls;
    return interpret(buffer, size, vector);
}

int isc_interprete(char* buffer, ISC_STATUS** vector)
{
    ++script.isc_interprete_calls;
    /* This older call is not told the buffer's size, so a fixed bound is used and the caller has
       to provide that much room. */
    return interpret(buffer, 513, (const ISC_STATUS**)vector);
}

int isc_get_client_major_version(void) { return script.major_version; }

/* The database calls, answered only while the script says so. */
static ISC_STATUS refuse(ISC_STATUS* status) { return fail(status, 335544344); }

/* The one column of a statement's row, as the client library lays it out. */
typedef struct {
    short sqltype, sqlscale, sqlsubtype, sqllen;
    char* sqldata;
    short* sqlind;
    short sqlname_length;
    char sqlname[32];
    short relname_length;
    char relname[32];
    short ownname_length;
    char ownname[32];
    short aliasname_length;
    char aliasname[32];
} FakeSqlVar;

/* Declared with one column because each scripted row has one; fetch looks at the first entry and
   no further. */
typedef struct {
    short version;
    char sqldaid[8];
    int sqldabc;
    short sqln, sqld;
    FakeSqlVar sqlvar[1];
} FakeSqlDa;

/* The rows of the statement prepared last, and how many were fetched. */
static const char* rows[4];
/* Shared by prepare and fetch with no regard to the statement's handle, so preparing a second
   statement discards the rows of the first. */
static int row_count, rows_fetched;

ISC_STATUS isc_attach_database(ISC_STATUS* status, short name_length, const char* name, unsigned int* handle,
                               short dpb_length, const char* dpb)
{
    (void)name_length, (void)name, (void)dpb_length, (void)dpb;
    ++script.database_attach_calls;
    if (!script.answer_databases) return refuse(status);
    *handle = 7;
    return 0;
}

ISC_STATUS isc_detach_database(ISC_STATUS* status, unsigned int* handle)
{
    *handle = 0;
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_start_transaction(ISC_STATUS* status, unsigned int* handle, short count, ...)
{
    (void)count;
    *handle = 8;
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_rollback_transaction(ISC_STATUS* status, unsigned int* handle)
{
    *handle = 0;
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_commit_transaction(ISC_STATUS* status, unsigned int* handle)
{
    *handle = 0;
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_dsql_allocate_statement(ISC_STATUS* status, unsigned int* database, unsigned int* statement)
{
    (void)database;
    *statement = 9;
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_dsql_prepare(ISC_STATUS* status, unsigned int* transaction, unsigned int* statement,
                            unsigned short length, const char* text, unsigned short dialect, void* output)
{
    (void)transaction, (void)statement, (void)length, (void)dialect, (void)output;
    /* A refused statement leaves the rows of the one before it untouched. */
    if (!script.answer_databases) return refuse(status);
    row_count = rows_fetched = 0;
    /* The statement is recognized by a piece of its text, and strstr minds upper and lower case. A
       statement with neither piece prepares well and has no rows. */
    if (strstr(text, "mon$shutdown_mode")) {
        rows[row_count++] = script.shutdown_mode;
    } else if (strstr(text, "rdb$index_inactive")) {
        /* Bounded by 4 as well, the size of rows. The pointers lead into the script itself, so the
           texts are read when fetched. */
        for (int i = 0; i < script.inactive_count && i < 4; ++i) rows[row_count++] = script.inactive_indexes[i];
    }
    return 0;
}

ISC_STATUS isc_dsql_execute(ISC_STATUS* status, unsigned int* transaction, unsigned int* statement,
                            unsigned short version, const void* input)
{
    (void)transaction, (void)statement, (void)version, (void)input;
    /* The rows were chosen at the prepare, so there is nothing to do here, and executing again
       does not start them over. */
    return script.answer_databases ? 0 : refuse(status);
}

ISC_STATUS isc_dsql_fetch(ISC_STATUS* status, unsigned int* statement, unsigned short version, const void* output)
{
    (void)statement, (void)version;
    if (!script.answer_databases) return refuse(status);
    /* 100 is the client interface's code for the end of the rows, not an error, so the status
       vector is left alone. */
    if (rows_fetched == row_count) return 100; /* no more rows */
    const FakeSqlVar* column = &((const FakeSqlDa*)output)->sqlvar[0];
    const char* value = rows[rows_fetched++];
    const short length = (short)strlen(value);
    /* Laid out as a VARCHAR: two bytes of length, then the characters with no zero byte after
       them. The length is copied with memcpy since sqldata need not be aligned for a short. */
    memcpy(column->sqldata, &length, sizeof length);
    memcpy(column->sqldata + sizeof length, value, (size_t)length);
    *column->sqlind = 0;
    return 0;
}

ISC_STATUS isc_dsql_free_statement(ISC_STATUS* status, unsigned int* statement, unsigned short option)
{
    (void)option;
    *statement = 0;
    return script.answer_databases ? 0 : refuse(status);
}
