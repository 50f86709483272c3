/* A scripted stand-in for libfbclient: it answers the service calls from a
   FakeScript so that tests can produce answers no real server gives. */
#include "fake_fbclient.h"

#include <stdio.h>
#include <string.h>

typedef intptr_t ISC_STATUS;

static struct FakeScript script;

struct FakeScript* fake_script(void)
{
    memset(&script, 0, sizeof script);
    script.query_fail_at = -1;
    script.major_version = 3;
    strcpy(script.server_version, "LI-V3.0.11.33703 Firebird 3.0");
    return &script;
}

/* The fake's status vector is a list of pairs { 1, code } ended by 0: an error line
   "fake error <code>" and a second line "fake detail", so that joining shows. */
static ISC_STATUS fail(ISC_STATUS* status, intptr_t code)
{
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
    ++script.attach_calls;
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
    if (length <= sizeof script.last_start_block) {
        memcpy(script.last_start_block, block, length);
        script.last_start_length = length;
    }
    if (script.start_status) return fail(status, script.start_status);
    return 0;
}

#ifndef FAKE_PARTIAL
ISC_STATUS isc_service_query(ISC_STATUS* status, unsigned int* handle, int* reserved, unsigned short send_length,
                             const char* send, unsigned short request_length, const char* request,
                             unsigned short buffer_length, char* buffer)
{
    (void)handle;
    (void)reserved;
    (void)send_length;
    (void)send;
    if (request_length == 1 && (unsigned char)request[0] == 55) { /* isc_info_svc_server_version */
        const size_t length = strlen(script.server_version);
        if (length == 0 || buffer_length < length + 4) return fail(status, 335544344);
        memset(buffer, 0, buffer_length);
        buffer[0] = 55;
        buffer[1] = (char)(length & 0xff);
        buffer[2] = (char)(length >> 8);
        memcpy(buffer + 3, script.server_version, length);
        buffer[3 + length] = 1; /* isc_info_end */
        return 0;
    }
    const int index = script.query_calls++;
    if (index == script.query_fail_at) return fail(status, script.query_status);
    memset(buffer, 0, buffer_length);
    if (index < script.answer_count) {
        memcpy(buffer, script.answers[index], buffer_length < 1024 ? buffer_length : 1024);
    } else {
        buffer[0] = 62; /* isc_info_svc_line, length 0: the end */
    }
    return 0;
}
#endif

ISC_STATUS isc_service_detach(ISC_STATUS* status, unsigned int* handle)
{
    ++script.detach_calls;
    *handle = 0;
    if (script.detach_status) return fail(status, script.detach_status);
    return 0;
}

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
    return interpret(buffer, 513, (const ISC_STATUS**)vector);
}

int isc_get_client_major_version(void) { return script.major_version; }

/* The database calls are not scripted: each one is refused, as by a server that
   takes no attachment. */
static ISC_STATUS refuse(ISC_STATUS* status) { return fail(status, 335544344); }

ISC_STATUS isc_attach_database(ISC_STATUS* status, short name_length, const char* name, unsigned int* handle,
                               short dpb_length, const char* dpb)
{
    (void)name_length, (void)name, (void)handle, (void)dpb_length, (void)dpb;
    return refuse(status);
}

ISC_STATUS isc_detach_database(ISC_STATUS* status, unsigned int* handle)
{
    (void)handle;
    return refuse(status);
}

ISC_STATUS isc_start_transaction(ISC_STATUS* status, unsigned int* handle, short count, ...)
{
    (void)handle, (void)count;
    return refuse(status);
}

ISC_STATUS isc_rollback_transaction(ISC_STATUS* status, unsigned int* handle)
{
    (void)handle;
    return refuse(status);
}

ISC_STATUS isc_commit_transaction(ISC_STATUS* status, unsigned int* handle)
{
    (void)handle;
    return refuse(status);
}

ISC_STATUS isc_dsql_allocate_statement(ISC_STATUS* status, unsigned int* database, unsigned int* statement)
{
    (void)database, (void)statement;
    return refuse(status);
}

ISC_STATUS isc_dsql_prepare(ISC_STATUS* status, unsigned int* transaction, unsigned int* statement,
                            unsigned short length, const char* text, unsigned short dialect, void* output)
{
    (void)transaction, (void)statement, (void)length, (void)text, (void)dialect, (void)output;
    return refuse(status);
}

ISC_STATUS isc_dsql_execute(ISC_STATUS* status, unsigned int* transaction, unsigned int* statement,
                            unsigned short version, const void* input)
{
    (void)transaction, (void)statement, (void)version, (void)input;
    return refuse(status);
}

ISC_STATUS isc_dsql_fetch(ISC_STATUS* status, unsigned int* statement, unsigned short version, const void* output)
{
    (void)statement, (void)version, (void)output;
    return refuse(status);
}

ISC_STATUS isc_dsql_free_statement(ISC_STATUS* status, unsigned int* statement, unsigned short option)
{
    (void)statement, (void)option;
    return refuse(status);
}
