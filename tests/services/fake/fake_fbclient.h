/* Control block of the scripted stand-in for the Firebird client library. */
#pragma once

#include <stdint.h>

#define FAKE_MAX_ANSWERS 16

struct FakeScript {
    /* Status code each function returns (0: success). */
    intptr_t attach_status;
    intptr_t start_status;
    intptr_t detach_status;
    /* The query whose index equals query_fail_at fails with query_status. */
    int query_fail_at;
    intptr_t query_status;
    /* Answers copied into the response buffer, one per query; past the last, a
       line of length 0 ends the output. */
    unsigned char answers[FAKE_MAX_ANSWERS][1024];
    int answer_count;
    /* What isc_get_client_major_version reports. */
    int major_version;
    /* What a server version query (isc_info_svc_server_version) is answered; such a
       query is not among the scripted ones above. Empty: the query fails. */
    char server_version[64];
    /* Recorded by the library. */
    int attach_calls, start_calls, query_calls, detach_calls;
    int fb_interpret_calls, isc_interprete_calls;
    char last_attach_name[128];
    unsigned char last_start_block[4096];
    int last_start_length;
};

/* Resets the script and the records; returns the library's control block. */
struct FakeScript* fake_script(void);
