/*
 * Loads the Firebird client at run time and turns its status vectors into exceptions. EnsureLoaded
 * opens the library and has ResolveEntryPoints fill the function pointers, which other code then
 * calls directly. Until it has succeeded they cannot be relied on, so it must come before any
 * service or database call, and before StatusText or Failure. Once loaded, the handle and pointers
 * stay as they are, and later calls return at once.
 */
#include "FbClientLibrary.h"

#include "Exception.h"
#include "NarrowText.h"
#include "ServiceTexts.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>

using namespace fbapi;

namespace {

#if defined(__x86_64__)
// Compared with MachineName's result as well as shown to the user, so both must spell a processor
// alike.
constexpr const char* kBitness = "x64";
#elif defined(__i386__)
constexpr const char* kBitness = "x86";
#elif defined(__aarch64__)
constexpr const char* kBitness = "arm64";
#else
constexpr const char* kBitness = "unknown";
#endif

// An unlisted processor keeps its number, so that the message still tells something: 243 gives
// "machine 243".
QString MachineName(uint16_t machine)
{
    switch (machine) {
    case EM_386:
        return QStringLiteral("x86");
    case EM_X86_64:
        return QStringLiteral("x64");
    case EM_AARCH64:
        return QStringLiteral("arm64");
    default:
        return QStringLiteral("machine %1").arg(machine);
    }
}

// The processor a library file in `folder` is built for, when it is another than ours.
QString ForeignArchitecture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = file.read(sizeof(Elf64_Ehdr));
    // The machine field is the two bytes at offset 18, hence at least 20 bytes. It lies there in
    // 32-bit and 64-bit ELF files alike, so a library of the other width is recognised too. A file
    // that is absent, short or not ELF gives an empty string, as a matching one does.
    if (header.size() < 20 || !header.startsWith(ELFMAG)) return {};
    uint16_t machine = 0;
    memcpy(&machine, header.constData() + 18, sizeof machine);
    const QString arch = MachineName(machine);
    return arch == QLatin1String(kBitness) ? QString() : arch;
}

// Takes closing blanks, line breaks and full stops off, so that the caller can add its own line
// end.
QString TrimReason(QString reason)
{
    while (!reason.isEmpty() &&
           (reason.back() == u' ' || reason.back() == u'\n' || reason.back() == u'\r' || reason.back() == u'.'))
        reason.chop(1);
    return reason;
}

} // namespace

FbClientLibrary& FbClientLibrary::Instance()
{
    // Firebird's own installer (the project's tarball, 5.0 among others) puts the client
    // under /opt/firebird, outside the system's search, and may set FIREBIRD to its folder.
    QStringList fallbacks;
    const QString home = qEnvironmentVariable("FIREBIRD");
    if (!home.isEmpty()) fallbacks << QDir(home).filePath(QStringLiteral("lib"));
    fallbacks << QStringLiteral("/opt/firebird/lib");
    // Built once, by the first call, also when several threads arrive together. A FIREBIRD changed
    // later has no effect.
    static FbClientLibrary library({QStringLiteral("libfbclient.so.2"), QStringLiteral("libfbclient.so")}, QString(),
                                   fallbacks);
    return library;
}

FbClientLibrary::FbClientLibrary(QStringList names, QString folder, QStringList fallbacks)
    : names_(std::move(names)), folder_(std::move(folder)), fallbacks_(std::move(fallbacks))
{
}

void FbClientLibrary::EnsureLoaded()
{
    // Held until the entry points are resolved, so a second thread waits and never sees a
    // half-filled set of pointers.
    std::lock_guard guard(loadLock_);
    if (handle_) return;

    QString reason;
    QString architectureLines;
    const QDir here(folder_.isEmpty() ? QDir::currentPath() : folder_);
    for (const QString& name : names_) {
        // A bare name makes dlopen search the system's paths, while one with a slash is opened
        // just there. Without a folder, `here` serves only the architecture check below.
        const QString path = folder_.isEmpty() ? name : here.filePath(name);
        // RTLD_NOW makes a library with unresolved symbols fail here, where the next name can be
        // tried, and not in the middle of a later call.
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) break;
        // dlerror tells of the latest failure only, so it is read before another dl call. Each
        // name overwrites the reason, and the last one's is shown.
        reason = TrimReason(QString::fromLocal8Bit(dlerror()));
        const QString foreign = ForeignArchitecture(here.filePath(name));
        if (!foreign.isEmpty())
            architectureLines += QStringLiteral("%1 has unsupported architecture [%2]. Required [%3].\r\n")
                                     .arg(name, foreign, QLatin1String(kBitness));
    }
    // The reason told stays the system search's: that is where the user put the library.
    for (const QString& fallback : folder_.isEmpty() && !handle_ ? fallbacks_ : QStringList()) {
        for (const QString& name : names_) {
            const QString path = QDir(fallback).filePath(name);
            // Absent files are passed over; one that exists but does not load just leads on to the
            // next name or folder.
            if (!QFile::exists(path)) continue;
            handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle_) break;
        }
        if (handle_) break;
    }
    if (!handle_) {
        throw Exception(
            kFailurePrefix +
            QStringLiteral("-314. Cannot load vendor library [%1]. ").arg(names_.join(QStringLiteral(" or "))) +
            architectureLines + reason + QStringLiteral("\r\n") +
            QStringLiteral("Hint: check it is in the PATH or application EXE directories, and has %1 bitness.")
                .arg(QLatin1String(kBitness)));
    }
    try {
        ResolveEntryPoints();
    } catch (...) {
        // The handle must not stay set: the next EnsureLoaded would return early with entry points
        // missing. Cleared, it makes that call try the whole load again.
        dlclose(handle_);
        handle_ = nullptr;
        throw;
    }
}

ISC_STATUS FbClientLibrary::ServiceAttach(ISC_STATUS* status, unsigned short nameLength, const char* name,
                                          isc_svc_handle* handle, unsigned short blockLength, const char* block)
{
    // A lock apart from loadLock_: attaches and detaches wait for one another, while starts and
    // queries go straight through their pointers without it.
    std::lock_guard guard(attachLock_);
    return isc_service_attach_(status, nameLength, name, handle, blockLength, block);
}

ISC_STATUS FbClientLibrary::ServiceDetach(ISC_STATUS* status, isc_svc_handle* handle)
{
    std::lock_guard guard(attachLock_);
    return isc_service_detach_(status, handle);
}

void FbClientLibrary::ResolveEntryPoints()
{
    // Gathers all the missing names, so that one exception lists them together.
    QStringList missing;
    auto resolve = [&](auto& target, const char* name, bool required) {
        // The cast takes its type from the variable given, so a pointer declared with the right
        // type is all a new entry point needs.
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(dlsym(handle_, name));
        if (!target && required) missing << QLatin1String(name);
    };
    resolve(isc_service_attach_, "isc_service_attach", true);
    resolve(isc_service_start, "isc_service_start", true);
    resolve(isc_service_query, "isc_service_query", true);
    resolve(isc_service_detach_, "isc_service_detach", true);
    resolve(isc_attach_database, "isc_attach_database", true);
    resolve(isc_detach_database, "isc_detach_database", true);
    resolve(isc_start_transaction, "isc_start_transaction", true);
    resolve(isc_rollback_transaction, "isc_rollback_transaction", true);
    resolve(isc_commit_transaction, "isc_commit_transaction", true);
    resolve(isc_dsql_allocate_statement, "isc_dsql_allocate_statement", true);
    resolve(isc_dsql_prepare, "isc_dsql_prepare", true);
    resolve(isc_dsql_execute, "isc_dsql_execute", true);
    resolve(isc_dsql_fetch, "isc_dsql_fetch", true);
    resolve(isc_dsql_free_statement, "isc_dsql_free_statement", true);

    // A library that tells no version of 2.0 or later only knows isc_interprete.
    isc_get_client_major_version_t majorVersion = nullptr;
    resolve(majorVersion, "isc_get_client_major_version", false);
    const bool modern = majorVersion && majorVersion() >= 2;
    // Both are reset, since an earlier failed load may have left one set, and StatusText chooses
    // by whether fb_interpret_ is null.
    fb_interpret_ = nullptr;
    isc_interprete_ = nullptr;
    if (modern)
        resolve(fb_interpret_, "fb_interpret", true);
    else
        resolve(isc_interprete_, "isc_interprete", true);

    if (!missing.isEmpty())
        throw Exception(kFailurePrefix + QStringLiteral("-315. Cannot get vendor library entry point[s]. [%1]")
                                             .arg(missing.join(QStringLiteral(", "))));
}

QString FbClientLibrary::StatusText(const ISC_STATUS* status) const
{
    QString text = kFailurePrefix;
    const ISC_STATUS* position = status;
    // isc_interprete writes without a size, so it gets a larger buffer.
    char buffer[1024];
    for (bool first = true;; first = false) {
        buffer[0] = '\0';
        // Each call writes one message and moves `position` past it; a length of 0 ends the loop.
        // The older function's type lacks the const, hence the cast.
        const ISC_LONG length = fb_interpret_ ? fb_interpret_(buffer, 513, &position)
                                              : isc_interprete_(buffer, const_cast<ISC_STATUS**>(&position));
        if (length <= 0 || buffer[0] == '\0') break;
        if (!first) text += QStringLiteral("\r\n");
        text += FromNarrow(buffer, static_cast<qsizetype>(strnlen(buffer, sizeof buffer)));
    }
    return text;
}

Exception FbClientLibrary::Failure(const ISC_STATUS* status) const
{
    // The codes of the server's messages (isc_network_error, isc_login), the same from 2.5 to 5.0.
    constexpr ISC_STATUS kArgGds = 1, kNetworkError = 335544721, kLogin = 335544472;
    ServerRefusal refusal = ServerRefusal::None;
    // Only the head of the vector counts: {1, 335544472, ...} is a refused login, while the same
    // code further down leaves the refusal None.
    if (status[0] == kArgGds && status[1] == kNetworkError) refusal = ServerRefusal::Unreachable;
    if (status[0] == kArgGds && status[1] == kLogin) refusal = ServerRefusal::Login;
    return Exception(StatusText(status), refusal);
}

// The cast keeps the low 32 bits of a status that may be 64 wide. For example, 335544721 is
// 0x14000191: both top bits are clear, so it is a failure.
bool IsErrorStatus(ISC_STATUS status) { return status != 0 && (static_cast<uint32_t>(status) & 0xC0000000u) == 0; }
