#pragma once

// The part of the published Firebird Services API that this program uses.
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

constexpr int kStatusLength = 20; // ISC_STATUS_LENGTH

using isc_service_attach_t = ISC_STATUS (*)(ISC_STATUS*, unsigned short, const ISC_SCHAR*, isc_svc_handle*,
                                            unsigned short, const ISC_SCHAR*);
using isc_service_start_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*, isc_resv_handle*, unsigned short,
                                           const ISC_SCHAR*);
using isc_service_query_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*, isc_resv_handle*, unsigned short,
                                           const ISC_SCHAR*, unsigned short, const ISC_SCHAR*, unsigned short,
                                           ISC_SCHAR*);
using isc_service_detach_t = ISC_STATUS (*)(ISC_STATUS*, isc_svc_handle*);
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
constexpr unsigned char isc_action_svc_db_stats = 11;
constexpr unsigned char isc_spb_bkp_file = 5;
constexpr unsigned char isc_spb_bkp_length = 7;
constexpr unsigned char isc_spb_dbname = 106;
constexpr unsigned char isc_spb_verbose = 107;
constexpr unsigned char isc_spb_options = 108;
constexpr uint32_t isc_spb_res_replace = 0x1000;
constexpr uint32_t isc_spb_res_create = 0x2000;
constexpr uint32_t isc_spb_sts_hdr_pages = 0x04;

// Query items.
constexpr unsigned char isc_info_svc_line = 62;
constexpr unsigned char isc_info_svc_running = 67;

} // namespace fbapi
