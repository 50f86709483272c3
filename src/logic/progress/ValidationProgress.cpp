#include "progress/ValidationProgress.h"

#include "ClosingLines.h"

#include <QRegularExpression>

#include <algorithm>

void ValidationProgress::Note(const QString& line)
{
    // A table's first line; its last ("... is ok", "... : 3 ERRORS found") goes on after the name.
    static const QRegularExpression kTableBegun(QStringLiteral("^\\S+ Relation \\d+ \\([^)]*\\)\\s*$"));
    if (kTableBegun.match(line).hasMatch()) ++begun_;
    if (line.contains(closing_line::kValidation)) finished_ = true;
}

Progress ValidationProgress::Current() const
{
    if (finished_) return {1.0, 0};
    if (tables_ <= 0) return {};
    // Under 1 until the report's closing line, even past a table it did not count.
    return {std::min(double(std::max(begun_ - 1, 0)) / tables_, 0.99), std::nullopt};
}
