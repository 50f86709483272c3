#include "JobTimeline.h"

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
            FinishTable(nowMs);
        }
        current_ = line.table;
        currentRecords_ = 0;
        tableStartMs_ = nowMs;
        return;
    case GbakLine::Records:
        if (phase_ == Data) currentRecords_ = line.count;
        return;
    case GbakLine::Detail:
        return;
    case GbakLine::Other:
    case GbakLine::IndexesBegin:
        // The metadata's steps stay in the lead; any step after the data ends it.
        if (phase_ == Lead) return;
        break;
    case GbakLine::Closing:
        break;
    }
    if (phase_ == Data) FinishTable(nowMs);
    if (phase_ == Lead) dataStartMs_ = nowMs;
    if (phase_ != Rest) {
        phase_ = Rest;
        restStartMs_ = nowMs;
    }
    if (line.kind == GbakLine::Closing) {
        phase_ = Done;
        endMs_ = nowMs;
    }
}

void JobTimeline::FinishTable(qint64 nowMs)
{
    if (current_.isNull()) return;
    finished_.append({current_, currentRecords_});
    finishedRecords_ += currentRecords_;
    const double x = double(currentRecords_), y = double(nowMs - tableStartMs_);
    n_ += 1;
    sx_ += x;
    sy_ += y;
    sxx_ += x * x;
    sxy_ += x * y;
    current_ = QString();
    currentRecords_ = 0;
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

qint64 JobTimeline::DataElapsed(qint64 nowMs) const
{
    if (dataStartMs_ < 0) return 0;
    return (restStartMs_ >= 0 ? restStartMs_ : nowMs) - dataStartMs_;
}

JobMeasure JobTimeline::Measure() const
{
    JobMeasure measure;
    measure.leadMs = dataStartMs_ - startMs_;
    measure.dataMs = restStartMs_ - dataStartMs_;
    measure.restMs = endMs_ - restStartMs_;
    measure.records = finishedRecords_;
    measure.tables = finished_.size();
    if (n_ == 0) return measure;
    const double spread = n_ * sxx_ - sx_ * sx_;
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
