#include "common/Format.h"

#include <cstdio>

namespace kyr {

QString substitutePercentS(QStringView text, QStringView value)
{
    QString result = text.toString();
    result.replace(QStringLiteral("%s"), value.toString());
    return result;
}

namespace {

struct Spec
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
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128 && out.size() < 3)
        out += text[pos++];
    return pos;
}

// Parses the placeholder that starts at text[start] == '%'. Returns false when it is not one we take.
bool parseSpec(QStringView text, qsizetype start, Spec &spec)
{
    qsizetype pos = start + 1;
    while (pos < text.size() && isFlag(text[pos]) && spec.flags.size() < 5)
        spec.flags += text[pos++];
    pos = readDigits(text, pos, spec.width);
    if (pos < text.size() && text[pos] == u'.') {
        spec.hasPrecision = true;
        pos = readDigits(text, pos + 1, spec.precision);
    }
    // Length modifiers that do not change how we print: l, h (and "ls"/"hs" for text).
    while (pos < text.size() && (text[pos] == u'l' || text[pos] == u'h'))
        ++pos;
    if (pos >= text.size())
        return false;
    spec.conversion = text[pos];
    spec.end = pos + 1;
    return QStringView(u"diuxXocfeEgGsS").contains(spec.conversion);
}

QString cFormat(const Spec &spec, char conversion, const char *lengthModifier, auto value)
{
    QByteArray format = "%" + spec.flags.toLatin1() + spec.width.toLatin1();
    if (spec.hasPrecision)
        format += "." + spec.precision.toLatin1();
    format += lengthModifier;
    format += conversion;
    const int size = std::snprintf(nullptr, 0, format.constData(), value);
    if (size < 0)
        return {};
    QByteArray buffer(size + 1, Qt::Uninitialized);
    std::snprintf(buffer.data(), buffer.size(), format.constData(), value);
    return QString::fromLatin1(buffer.constData(), size);
}

QString padText(const Spec &spec, QString text)
{
    if (spec.hasPrecision)
        text.truncate(spec.precision.toInt());
    const int width = spec.width.toInt();
    if (text.size() < width) {
        const QString pad(width - text.size(), u' ');
        text = spec.flags.contains(u'-') ? text + pad : pad + text;
    }
    return text;
}

// Renders one placeholder with its value; nothing when the value does not fit the conversion.
std::optional<QString> render(const Spec &spec, const FormatArg &arg)
{
    const char c = spec.conversion.toLatin1();
    if (c == 's' || c == 'S') {
        if (const auto *text = std::get_if<QString>(&arg))
            return padText(spec, *text);
        return std::nullopt;
    }
    if (c == 'c') {
        if (const auto *number = std::get_if<qint64>(&arg))
            return padText(spec, QString(QChar(char16_t(*number))));
        return std::nullopt;
    }
    if (QByteArrayView("feEgG").contains(c)) {
        if (const auto *number = std::get_if<double>(&arg))
            return cFormat(spec, c, "", *number);
        if (const auto *number = std::get_if<qint64>(&arg))
            return cFormat(spec, c, "", double(*number));
        return std::nullopt;
    }
    if (const auto *number = std::get_if<qint64>(&arg))
        return cFormat(spec, c == 'i' ? 'd' : c, "ll", static_cast<long long>(*number));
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
        if (pos + 1 < picture.size() && picture[pos + 1] == u'%') {
            out += u'%';
            pos += 2;
            continue;
        }
        Spec spec;
        std::optional<QString> rendered;
        if (parseSpec(picture, pos, spec) && next < args.size())
            rendered = render(spec, args.at(next));
        if (!rendered) {
            // Not a placeholder we take: keep the '%' as text and go on after it.
            out += u'%';
            ++pos;
            continue;
        }
        out += *rendered;
        ++next;
        pos = spec.end;
    }
    return out;
}

} // namespace kyr
