/*
 * Turns a help file's bytes into text. readHelpText checks that the path is a regular file within
 * MaxHelpFileBytes, reads it, and passes the bytes to decodeHelpText. decodeHelpText chooses a
 * decoding from a leading byte-order mark, otherwise leaves it to decodePackageName, and then
 * turns every line end into LF.
 */
#include "utilities/KYRHelp/HelpText.h"

#include "common/Codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kyr::utilities {

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LeMark("\xFF\xFE");

QString withLineFeeds(QString text)
{
    // CR LF is replaced first so it becomes one LF instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

QString decodeHelpText(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return withLineFeeds(QString::fromUtf8(bytes.mid(Utf8Mark.size())));
    if (bytes.startsWith(Utf16LeMark)) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return withLineFeeds(utf16(bytes.mid(Utf16LeMark.size())));
    }
    return withLineFeeds(decodePackageName(bytes));
}

std::optional<QString> readHelpText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxHelpFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is capped again in case the file grew after its size was checked.
    return decodeHelpText(file.read(MaxHelpFileBytes));
}

} // namespace kyr::utilities
