/*
 * Renders printf-style pictures read from files without passing the picture itself to printf.
 * formatChecked scans the picture, and at each '%' parsePlaceholder reads flags, width, precision
 * and the conversion into a Placeholder. render then checks the next FormatArg's type against that
 * conversion. Numbers go to snprintf through cFormat, using a format rebuilt from the parsed,
 * length-limited pieces; text and %c are padded by padText. Arguments are taken in order, one for
 * each accepted placeholder.
 */
#include "common/Format.h"

#include <cstdio>

namespace kyr {

QString substitutePercentS(QStringView text, QStringView value)
{
    QString result = text.toString();
    // Example: "/a/%s/%s" with "x" gives "/a/x/x"; other '%' sequences stay as they are.
    result.replace(QStringLiteral("%s"), value.toString());
    return result;
}

namespace {

struct Placeholder
{
    QString flags;
    QString width;
    QString precision;
    bool hasPrecision = false;
    QChar conversion;
    qsizetype end = 0; // index just past the placeholder
};

bool isFlag(QChar c)
{
    return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#';
}

qsizetype readDigits(QStringView text, qsizetype pos, QString &out)
{
    // Only ASCII digits, three at most, so a width or precision stays below 1000. In "%12345d" the
    // width stops at 123, '4' becomes the conversion, and the placeholder is rejected.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128 && out.size() < 3)
        out += text[pos++];
    return pos;
}

// Parses the placeholder that starts at text[start] == '%'. Returns false when it is not one we take.
bool parsePlaceholder(QStringView text, qsizetype start, Placeholder &placeholder)
{
    qsizetype pos = start + 1;
    // At most five flags are kept; a sixth flag character is then read as width or conversion.
    while (pos < text.size() && isFlag(text[pos]) && placeholder.flags.size() < 5)
        placeholder.flags += text[pos++];
    pos = readDigits(text, pos, placeholder.width);
    if (pos < text.size() && text[pos] == u'.') {
        placeholder.hasPrecision = true;
        pos = readDigits(text, pos + 1, placeholder.precision);
    }
    // Length modifiers that do not change how we print: l, h (and "ls"/"hs" for text).
    while (pos < text.size() && (text[pos] == u'l' || text[pos] == u'h'))
        ++pos;
    if (pos >= text.size())
        return false;
    placeholder.conversion = text[pos];
    placeholder.end = pos + 1;
    // A '*' width, "%n", any unlisted letter, or a '%' at the very end fails here.
    return QStringView(u"diuxXocfeEgGsS").contains(placeholder.conversion);
}

QString cFormat(const Placeholder &placeholder, char conversion, const char *lengthModifier, auto value)
{
    // Every piece holds only flag characters or ASCII digits, so the rebuilt format has exactly
    // one conversion, and it matches value's type.
    QByteArray format = "%" + placeholder.flags.toLatin1() + placeholder.width.toLatin1();
    if (placeholder.hasPrecision)
        format += "." + placeholder.precision.toLatin1();
    format += lengthModifier;
    format += conversion;
    // The first call only measures; the second writes into a buffer of that size plus the
    // terminator.
    const int size = std::snprintf(nullptr, 0, format.constData(), value);
    if (size < 0)
        return {};
    QByteArray buffer(size + 1, Qt::Uninitialized);
    std::snprintf(buffer.data(), buffer.size(), format.constData(), value);
    return QString::fromLatin1(buffer.constData(), size);
}

QString padText(const Placeholder &placeholder, QString text)
{
    // "%.3s" of "abcdef" gives "abc"; a width pads with blanks on the left, or on the right with
    // '-'.
    if (placeholder.hasPrecision)
        text.truncate(placeholder.precision.toInt());
    const int width = placeholder.width.toInt();
    if (text.size() < width) {
        const QString pad(width - text.size(), u' ');
        text = placeholder.flags.contains(u'-') ? text + pad : pad + text;
    }
    return text;
}

// Renders one placeholder with its value; nothing when the value does not fit the conversion.
std::optional<QString> render(const Placeholder &placeholder, const FormatArg &arg)
{
    const char c = placeholder.conversion.toLatin1();
    if (c == 's' || c == 'S') {
        if (const auto *text = std::get_if<QString>(&arg))
            return padText(placeholder, *text);
        return std::nullopt;
    }
    if (c == 'c') {
        // The integer is cut to 16 bits: 65 gives "A".
        if (const auto *number = std::get_if<qint64>(&arg))
            return padText(placeholder, QString(QChar(char16_t(*number))));
        return std::nullopt;
    }
    if (QByteArrayView("feEgG").contains(c)) {
        if (const auto *number = std::get_if<double>(&arg))
            return cFormat(placeholder, c, "", *number);
        if (const auto *number = std::get_if<qint64>(&arg))
            return cFormat(placeholder, c, "", double(*number));
        return std::nullopt;
    }
    // 'i' becomes 'd' and "ll" is added, so %x of 255 prints through "%llx" as "ff".
    if (const auto *number = std::get_if<qint64>(&arg))
        return cFormat(placeholder, c == 'i' ? 'd' : c, "ll", static_cast<long long>(*number));
    return std::nullopt;
}

} // namespace

QString formatChecked(QStringView picture, const QList<FormatArg> &args)
{
    QString out;
    qsizetype next = 0;
    qsizetype pos = 0;
    while (pos < picture.size()) {
        const QChar c = picture[pos];
        if (c != u'%') {
            out += c;
            ++pos;
            continue;
        }
        // "%%" is handled before placeholder parsing and uses no argument.
        if (pos + 1 < picture.size() && picture[pos + 1] == u'%') {
            out += u'%';
            pos += 2;
            continue;
        }
        Placeholder placeholder;
        std::optional<QString> rendered;
        // Once the args are used up nothing is rendered, so "%d %d" with the single value 5 gives
        // "5 %d".
        if (parsePlaceholder(picture, pos, placeholder) && next < args.size())
            rendered = render(placeholder, args.at(next));
        if (!rendered) {
            // Not a placeholder we take: keep the '%' as text and go on after it.
            out += u'%';
            ++pos;
            continue;
        }
        out += *rendered;
        ++next;
        pos = placeholder.end;
    }
    return out;
}

} // namespace kyr
