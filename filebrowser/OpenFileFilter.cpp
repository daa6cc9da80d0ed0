/*
 * Converts an open-file filter string of alternating descriptions and pattern lists into Qt name
 * filters. qtNameFilters walks the pairs; description strips a trailing parenthesised pattern
 * list, and patternList rewrites the ';' list in Qt's space-separated form.
 */
#include "filebrowser/OpenFileFilter.h"

namespace kyr::filebrowser {

namespace {

QString patternList(const QString &patterns)
{
    QStringList list;
    for (const QString &pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            list.append(trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    return list.join(u' ');
}

// "Pictures (*.bmp;*.png)" shows as "Pictures": the patterns are added back in Qt's form.
QString description(const QString &text)
{
    QString shown = text.trimmed();
    if (shown.endsWith(u')')) {
        const qsizetype open = shown.lastIndexOf(u'(');
        // open > 0 leaves a text that is only "(...)" as it is instead of emptying it.
        if (open > 0)
            shown = shown.left(open).trimmed();
    }
    return shown;
}

} // namespace

QStringList qtNameFilters(const QString &filter)
{
    // A '\0' anywhere selects the '\0'-separated form; otherwise '|' separates the items.
    const QChar separator = filter.contains(QChar(u'\0')) ? QChar(u'\0') : QChar(u'|');
    if (!filter.contains(separator))
        return filter.isEmpty() ? QStringList() : QStringList{filter};

    QStringList filters;
    const QStringList items = filter.split(separator);
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        // An empty description ends the list, as the double '\0' terminator does; a pair whose
        // patterns are all empty is skipped.
        if (items[i].isEmpty())
            break;
        const QString patterns = patternList(items[i + 1]);
        if (!patterns.isEmpty())
            filters.append(description(items[i]) + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

} // namespace kyr::filebrowser
