/*
 * Declares the types, function signatures and constants for calling the Firebird client through
 * pointers found at run time. FbClientLibrary fills variables of these pointer types with dlsym,
 * which checks no signature, so each must match the C function exactly, and the two structures
 * must keep the library's layout. The constants are the bytes and flags written into parameter
 * blocks and requests, or compared with what comes back. A number has its meaning only within its
 * own group: 2 is a version, an action, a transaction item and a free option here.
 */
#pragma once

// The part of the published Firebird client API that this program uses: the Services
// API, and the few database calls with which a restored database is read back.
#include <cstdint>

namespace fbapi {

using ISC_STATUS = intptr_t;
using ISC_LONG = int;
using ISC_SCHAR = char;
#if defined(__LP64__)
using isc_svc_handle = unsigned int;
#else
using isc_svc_handle = void*;
#endif
using isc_resv_handle = ISC_LONG;
using isc_db_handle = isc_svc_handle;
using isc_tr_handle = isc_svc_handle;
using isc_stmt_handle = isc_svc_handle;

// One column of a statement's output row.
struct XSQLVAR {
    // The lowest bit is set for a column that may be null: 448 is a varying text, 449 the same
    // with nulls allowed. Mask the bit off before comparing.
    short sqltype;
    short sqlscale;
    short sqlsubtype;
    short sqllen;
    // Memory of the caller's that a fetch writes into. For SQL_VARYING it needs sqllen bytes and
    // two more for the length in front.
    ISC_SCHAR* sqldata;
    // Also the caller's: a fetch sets it to -1 for a null, and sqldata then holds no value.
    short* sqlind;
    // Read the name by this length, as the array need not end in a zero.
    short sqlname_length;
    ISC_SCHAR sqlname[32];
    short relname_length;
    ISC_SCHAR relname[32];
    short ownname_length;
    ISC_SCHAR ownname[32];
    short aliasname_length;
    ISC_SCHAR aliasname[32];
};

// A statement's output row of one column (the structure ends in an array of sqln).
struct XSQLDA {
    short version;
    ISC_SCHAR sqldaid[8];
    ISC_LONG sqldabc;
    // The caller states here how many sqlvar entries there is room for; with the array above that
    // is 1.
    short sqln;
    // The library's answer: how many columns the statement really has. More than sqln means that
    // not all were described.
    short sqld;
    XSQLVAR sqlvar[1];
};

// Each status array handed to the library must have this many entries, as the library is told no
// size.
constexpr int kStatusLength = 20; // ISC_STATUS_LENGTH

using isc_service_attach_t = ISC_STATUS (*)(ISC_STATUS*, unsigned short, const ISC_SCHAR*, isc_svc_handle*,
                                            unsigned short, const ISC_SCHAR*);
using isc_service_start_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*, isc_resv_handle*, unsigned short,
                                           const ISC_SCHAR*);
using isc_service_query_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*, isc_resv_handle*, unsigned short,
                                           const ISC_SCHAR*, unsigned short, const ISC_SCHAR*, unsigned short,
                                           ISC_SCHAR*);
using isc_service_detach_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*);
using isc_attach_database_t = ISC_STATUS (*)(ISC_STATUS*, short, const ISC_SCHAR*, isc_db_handle*, short,
                                             const ISC_SCHAR*);
using isc_detach_database_t = ISC_STATUS (*)(ISC_STATUS*, isc_db_handle*);
using isc_start_transaction_t = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, short, ...);
using isc_rollback_transaction_t = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);
using isc_commit_transaction_t = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);
using isc_dsql_allocate_statement_t = ISC_STATUS (*)(ISC_STATUS*, isc_db_handle*, isc_stmt_handle*);
using isc_dsql_prepare_t = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short,
                                          const ISC_SCHAR*, unsigned short, XSQLDA*);
using isc_dsql_execute_t = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short, const XSQLDA*);
using isc_dsql_fetch_t = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*);
using isc_dsql_free_statement_t = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short);
using fb_interpret_t = ISC_LONG (*)(ISC_SCHAR*, unsigned int, const ISC_STATUS**);
using isc_interprete_t = ISC_LONG (*)(ISC_SCHAR*, ISC_STATUS**);
using isc_get_client_major_version_t = int (*)();

// Parameter block items.
constexpr unsigned char isc_spb_version = 2;
constexpr unsigned char isc_spb_current_version = 2;
constexpr unsigned char isc_spb_user_name = 28;
constexpr unsigned char isc_spb_password = 29;
constexpr unsigned char isc_spb_utf8_filename = 118;
constexpr unsigned char isc_action_svc_backup = 1;
constexpr unsigned char isc_action_svc_restore = 2;
constexpr unsigned char isc_action_svc_validate = 30; // Firebird 3.0: online validation
constexpr unsigned char isc_spb_bkp_file = 5;
constexpr unsigned char isc_spb_bkp_length = 7;
constexpr unsigned char isc_spb_bkp_parallel_workers = 21; // Firebird 5.0
// The same number as the backup's item: the action that opens the block decides how it is read.
constexpr unsigned char isc_spb_res_parallel_workers = 21;
constexpr unsigned char isc_spb_dbname = 106;
constexpr unsigned char isc_spb_verbose = 107;
constexpr unsigned char isc_spb_options = 108;
// The options are bits joined into one 32-bit value: replacing a database and leaving its indexes
// inactive is 0x1000 | 0x0100 = 0x1100.
constexpr uint32_t isc_spb_res_replace = 0x1000;
constexpr uint32_t isc_spb_res_create = 0x2000;
constexpr uint32_t isc_spb_res_deactivate_idx = 0x0100;
constexpr uint32_t isc_spb_res_no_validity = 0x0400;
constexpr uint32_t isc_spb_res_one_at_a_time = 0x0800;
constexpr unsigned char isc_action_svc_properties = 8;
constexpr unsigned char isc_action_svc_repair = 3;
constexpr uint32_t isc_spb_rpr_validate_db = 0x01;
constexpr uint32_t isc_spb_rpr_mend_db = 0x04;
constexpr uint32_t isc_spb_rpr_full = 0x80;
// A flag of the backup action, though it stands among those of repair; the same bit means
// something else under another action.
constexpr uint32_t isc_spb_bkp_no_garbage_collect = 0x08;
constexpr uint32_t isc_spb_prp_db_online = 0x0200;

// Database parameter block items.
constexpr unsigned char isc_dpb_version1 = 1;
constexpr unsigned char isc_dpb_user_name = 28;
constexpr unsigned char isc_dpb_password = 29;
constexpr unsigned char isc_dpb_lc_ctype = 48;
constexpr unsigned char isc_dpb_no_db_triggers = 72;
// Not the number of the service block's item of like name, which is 118, although user name and
// password are 28 and 29 in both.
constexpr unsigned char isc_dpb_utf8_filename = 77;
constexpr unsigned char isc_dpb_gbak_attach = 59;

// Transaction parameter block items.
constexpr unsigned char isc_tpb_version3 = 3;
constexpr unsigned char isc_tpb_concurrency = 2;
constexpr unsigned char isc_tpb_nowait = 7;
constexpr unsigned char isc_tpb_read = 8;
constexpr unsigned char isc_tpb_write = 9;
constexpr unsigned char isc_tpb_read_committed = 15;
// Qualifies isc_tpb_read_committed: a reader gets the last committed version of a row that another
// transaction is changing.
constexpr unsigned char isc_tpb_rec_version = 17;

// Statements.
constexpr unsigned short kSqlDialect3 = 3;
constexpr short SQLDA_VERSION1 = 1;
constexpr short SQL_VARYING = 448;
// Frees the statement itself, not just its cursor.
constexpr unsigned short DSQL_drop = 2;
// What a fetch returns after the last row. IsErrorStatus(100) is true, so compare with this value
// first, or the normal end of the rows looks like a failure.
constexpr ISC_STATUS kFetchEnd = 100;

// Query items.
constexpr unsigned char isc_info_svc_server_version = 55;
constexpr unsigned char isc_info_svc_line = 62;
constexpr unsigned char isc_info_svc_running = 67;
constexpr unsigned char isc_info_svc_to_eof = 63;
constexpr unsigned char isc_info_svc_timeout = 64;
constexpr unsigned char isc_info_svc_stdin = 78;
constexpr unsigned char isc_info_data_not_ready = 4;

} // namespace fbapi
