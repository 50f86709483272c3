/*
 * Turns metrics text into a map from series to value, or into the first problem found.
 * ParseTextfile walks the lines once, in order, and remembers which families have had their TYPE
 * and HELP and which runs of samples have ended, since those rules depend on what came before. A
 * fault in a line ends the walk and returns an empty map with the line's number. Test the result
 * as a bool before using * or ->, which do not check it.
 */
#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// A reader of Prometheus' text exposition format, as node_exporter's textfile
// collector reads it, strict where a collector would refuse a file: names and label
// values of the format's grammar, one TYPE before a family's samples, a family's
// samples together, no series twice, a number for every value, a final line end.
struct Textfile {
    QMap<QString, QString> samples; // "name{labels as written}" -> value
    QString problem;                // empty when the text is well formed

    explicit operator bool() const { return problem.isEmpty(); }
    const QMap<QString, QString>& operator*() const { return samples; }
    const QMap<QString, QString>* operator->() const { return &samples; }
    const QString& error() const { return problem; }
};

inline Textfile ParseTextfile(const QString& text)
{
    static const QRegularExpression comment(QStringLiteral("^# (HELP|TYPE) ([a-zA-Z_:][a-zA-Z0-9_:]*) ?(.*)$"));
    // Group 1 is the name, 3 the labels without their braces, 4 the value and 5 an optional
    // timestamp, which is dropped. The value is whatever holds no space, so that a bad one gets
    // its own message from the number check.
    static const QRegularExpression sample(QStringLiteral(
        "^([a-zA-Z_:][a-zA-Z0-9_:]*)(\\{((?:[a-zA-Z_][a-zA-Z0-9_]*=\"(?:[^\"\\\\\\n]|\\\\[\\\\\"n])*\",?)*)\\})? "
        "([^ ]+)( -?\\d+)?$"));
    static const QRegularExpression number(
        QStringLiteral("^(?:[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?|NaN|[+-]Inf)$"));
    static const QSet<QString> types = {QStringLiteral("counter"), QStringLiteral("gauge"), QStringLiteral("histogram"),
                                        QStringLiteral("summary"), QStringLiteral("untyped")};
    Textfile file;
    if (!text.isEmpty() && !text.endsWith(u'\n')) {
        file.problem = QStringLiteral("no line end after the last line");
        return file;
    }
    QSet<QString> typed, helped, finished;
    QString current;
    int number_ = 0;
    for (const QString& line : text.split(u'\n')) {
        ++number_;
        const QString where = QStringLiteral("line %1: ").arg(number_);
        if (line.isEmpty()) continue;
        if (line.startsWith(u'#')) {
            const QRegularExpressionMatch match = comment.match(line);
            if (!match.hasMatch()) continue; // a plain comment
            const QString name = match.captured(2);
            if (match.captured(1) == u"TYPE") {
                // Stored keys have a brace right after the name, even without labels, so a sample
                // of up_total is not mistaken for one of up.
                if (typed.contains(name) ||
                    file.samples.keys()
                        .filter(QRegularExpression(QStringLiteral("^%1\\{").arg(QRegularExpression::escape(name))))
                        .size())
                    return {{}, where + QStringLiteral("TYPE of %1 twice or after its samples").arg(name)};
                if (!types.contains(match.captured(3))) return {{}, where + QStringLiteral("unknown type")};
                typed.insert(name);
            } else if (helped.contains(name)) {
                return {{}, where + QStringLiteral("HELP of %1 twice").arg(name)};
            } else {
                helped.insert(name);
            }
            continue;
        }
        const QRegularExpressionMatch match = sample.match(line);
        if (!match.hasMatch()) return {{}, where + QStringLiteral("not a sample: ") + line};
        const QString name = match.captured(1);
        if (!number.match(match.captured(4)).hasMatch()) return {{}, where + QStringLiteral("not a number")};
        // A name joins finished when another one starts: in a run of a, b, a the third sample is
        // refused.
        if (name != current) {
            if (finished.contains(name)) return {{}, where + QStringLiteral("samples of %1 apart").arg(name)};
            if (!current.isEmpty()) finished.insert(current);
            current = name;
        }
        // Without labels up becomes up{}, so up and up{} clash as one series. Labels count as
        // written: the same ones in another order make another key.
        const QString key = name + u'{' + match.captured(3) + u'}';
        if (file.samples.contains(key)) return {{}, where + QStringLiteral("series twice: ") + key};
        file.samples.insert(key, match.captured(4));
    }
    return file;
}
