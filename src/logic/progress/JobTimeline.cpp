/*
 * Turns the parsed lines of one service job into phases with their times, table by table and index
 * by index. Note() is the one way in: it moves the phase forward from Lead through Data and Rest
 * to Done, never back, and closes tables and indexes through FinishTable() and FinishIndex(). The
 * elapsed-time queries read the same time marks while the job runs. Measure() needs the end mark,
 * which is set by the closing line.
 */
#include "progress/JobTimeline.h"

#include <algorithm>

void JobTimeline::Note(const GbakLine& line, qint64 nowMs)
{
    if (phase_ == Done) return;
    switch (line.kind) {
    case GbakLine::TableDeclared:
        if (phase_ == Lead) ++declared_;
        return;
    case GbakLine::TableData:
        if (phase_ == Lead) {
            phase_ = Data;
            dataStartMs_ = nowMs;
        } else if (phase_ == Data) {
            // The first line of a table also ends the one before it, so that table's time runs up
            // to now.
            FinishTable(nowMs);
        }
        if (phase_ != Data) return;
        current_ = line.table;
        currentRecords_ = 0;
        tableStartMs_ = nowMs;
        lastDataMs_ = nowMs;
        return;
    case GbakLine::Records:
        if (phase_ == Data) {
            currentRecords_ = line.count;
            lastDataMs_ = nowMs;
        }
        return;
    case GbakLine::Detail:
        // A detail line in the rest ends the index being built; in the other phases it changes
        // nothing.
        if (phase_ == Rest && !index_.isNull()) FinishIndex(nowMs);
        return;
    case GbakLine::IndexBuilt:
        if (phase_ != Rest) return;
        if (!index_.isNull()) FinishIndex(nowMs);
        if (firstIndexMs_ < 0) firstIndexMs_ = nowMs;
        index_ = line.table;
        indexStartMs_ = nowMs;
        return;
    case GbakLine::Other:
    case GbakLine::IndexesBegin:
        // The metadata's steps stay in the lead; any step after the data ends it.
        if (phase_ == Lead) return;
        break;
    case GbakLine::Closing:
        break;
    }
    if (!index_.isNull()) FinishIndex(nowMs);
    // Only a closing line gets here from the lead: the job had no data, so the lead takes its
    // whole time and the data and the rest come out as 0 ms.
    if (phase_ == Lead) dataStartMs_ = lastDataMs_ = nowMs;
    // The last table ends at its last line, not now, since the rest is counted from that same
    // mark.
    if (phase_ == Data) FinishTable(lastDataMs_);
    if (phase_ != Rest) {
        phase_ = Rest;
        // The steps after the last table's last line, indented as they are, were the rest's.
        restStartMs_ = lastDataMs_;
    }
    if (line.kind == GbakLine::Closing) {
        phase_ = Done;
        endMs_ = nowMs;
    }
}

void JobTimeline::FinishTable(qint64 endMs)
{
    // A null name means no table is open, so nothing is added to the fit.
    if (current_.isNull()) return;
    finished_.append({current_, currentRecords_});
    finishedRecords_ += currentRecords_;
    const double x = double(currentRecords_), y = double(endMs - tableStartMs_);
    n_ += 1;
    sx_ += x;
    sy_ += y;
    sxx_ += x * x;
    sxy_ += x * y;
    current_ = QString();
    currentRecords_ = 0;
}

void JobTimeline::FinishIndex(qint64 nowMs)
{
    indexes_.append({index_, nowMs - indexStartMs_});
    indexesMs_ += nowMs - indexStartMs_;
    afterIndexesMs_ = nowMs;
    index_ = QString();
}

qint64 JobTimeline::PhaseElapsed(qint64 nowMs) const
{
    switch (phase_) {
    case Lead:
        return nowMs - startMs_;
    case Data:
        return nowMs - dataStartMs_;
    case Rest:
        return nowMs - restStartMs_;
    case Done:
        break;
    }
    return 0;
}

qint64 JobTimeline::DataElapsed() const { return dataStartMs_ < 0 ? 0 : lastDataMs_ - dataStartMs_; }

qint64 JobTimeline::SinceDataMs(qint64 nowMs) const { return phase_ == Data ? nowMs - lastDataMs_ : 0; }

JobTimeline::RestPart JobTimeline::CurrentRestPart() const
{
    // A gap between two indexes also reads as AfterIndexes, until the next one begins.
    if (firstIndexMs_ < 0) return BeforeIndexes;
    return index_.isNull() ? AfterIndexes : Indexes;
}

qint64 JobTimeline::RestPartElapsed(qint64 nowMs) const
{
    switch (CurrentRestPart()) {
    case BeforeIndexes:
        return nowMs - restStartMs_;
    case Indexes:
        return nowMs - indexStartMs_;
    case AfterIndexes:
        break;
    }
    return nowMs - afterIndexesMs_;
}

qint64 JobTimeline::BeforeIndexesMs() const { return firstIndexMs_ < 0 ? 0 : firstIndexMs_ - restStartMs_; }

JobMeasure JobTimeline::Measure() const
{
    JobMeasure measure;
    measure.leadMs = dataStartMs_ - startMs_;
    measure.dataMs = restStartMs_ - dataStartMs_;
    measure.restMs = endMs_ - restStartMs_;
    measure.records = finishedRecords_;
    measure.tables = finished_.size();
    measure.beforeIndexesMs = firstIndexMs_ < 0 ? measure.restMs : BeforeIndexesMs();
    measure.indexesMs = indexesMs_;
    measure.indexes = indexes_.size();
    measure.slowestIndexes = indexes_;
    std::stable_sort(measure.slowestIndexes.begin(), measure.slowestIndexes.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (n_ == 0) return measure;
    // Fits time = tableMs + recordMs * records. Tables of 100 records in 30 ms and 300 in 50 ms
    // give a spread of 2 * 100000 - 400 * 400 = 40000, then 0.1 ms a record and 20 ms a table.
    const double spread = n_ * sxx_ - sx_ * sx_;
    // The spread is 0 with one table, or when all have the same count: the two costs can't be told
    // apart, and the records carry the whole time if there are any.
    measure.recordMs = spread > 0 ? (n_ * sxy_ - sx_ * sy_) / spread : (sx_ > 0 ? sy_ / sx_ : 0);
    measure.tableMs = (sy_ - measure.recordMs * sx_) / n_;
    // A cost below nothing is noise: the other term then carries the whole time.
    if (measure.recordMs < 0) {
        measure.recordMs = 0;
        measure.tableMs = sy_ / n_;
    } else if (measure.tableMs < 0) {
        measure.tableMs = 0;
        measure.recordMs = sx_ > 0 ? sy_ / sx_ : 0;
    }
    return measure;
}
