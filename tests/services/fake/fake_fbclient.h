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
    /* With answer_databases set, a database attachment is let in and its statements
       answered: the shutdown mode ("0" online) to a read of mon$database, and the names
       in inactive_indexes (as many as inactive_count) to a read of the inactive
       indexes; any other statement returns no rows. Without it each database call is
       refused, as by a server that takes no attachment. */
    int answer_databases;
    char shutdown_mode[8];
    char inactive_indexes[4][32];
    int inactive_count;
    /* Recorded by the library. */
    int attach_calls, start_calls, query_calls, detach_calls;
    int fb_interpret_calls, isc_interprete_calls;
    int database_attach_calls;
    char last_attach_name[128];
    unsigned char last_start_block[4096];
    int last_start_length;
};

/* Resets the script and the records; returns the library's control block. */
struct FakeScript* fake_script(void);
