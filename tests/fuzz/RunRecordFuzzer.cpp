// The reader of a run's record, a file anyone who can write the database's folder may
// have changed: whatever it takes names only files of that folder, never the database
// itself among those to remove, and reads back as it was written.
#include "Exception.h"
#include "files/RunRecord.h"

#include <cstdlib>

namespace {

bool InFolder(const QString& name) { return !name.contains(u'/') && name != u".." && name != u"."; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunRecord record;
    try {
        record = ParseRecordText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        return 0;
    }
    for (const QString& name : record.temporaries + record.writing + QStringList{record.database})
        if (name.isEmpty() || !InFolder(name)) std::abort();
    if (record.temporaries.contains(record.database) || record.writing.contains(record.database)) std::abort();
    if (record.replacing && (!InFolder(*record.replacing) || *record.replacing == record.database)) std::abort();
    if (!(ParseRecordText(RecordText(record)) == record)) std::abort();
    return 0;
}
