/*
 * Logs plug-in start steps to a file, one "loading <name>" or "made <name>" line per step. Each
 * step rewrites the whole file from the lines held in memory. After a crash, suspects reads the
 * file back to name the plug-ins that may be at fault.
 */
#include "desktop/plugins/model/CrashMarker.h"

#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "desktop/plugins/model/PluginFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kyr {

namespace {

const QString LoadingWord = QStringLiteral("loading ");
const QString MadeWord = QStringLiteral("made ");
constexpr int MaxLines = 512;

} // namespace

bool CrashMarker::exists() const
{
    return QFileInfo::exists(m_path);
}

// Reads up to 512 lines. If the last recognised line is a "loading" line, only that name is
// returned: "loading A", "made A", "loading B" gives B. Otherwise every distinct valid loading
// name is returned.
QStringList CrashMarker::suspects() const
{
    TextReader reader = TextReader::fromFile(m_path);
    QStringList loading;
    QString last;
    for (int i = 0; i < MaxLines; ++i) {
        const std::optional<QString> line = reader.readLine(MaxItemNameLength + LoadingWord.size());
        if (!line)
            break;
        if (line->startsWith(LoadingWord)) {
            const QString name = line->mid(LoadingWord.size());
            if (isValidItemName(name) && !loading.contains(name))
                loading.append(name);
            last = *line;
        } else if (line->startsWith(MadeWord)) {
            last = *line;
        }
    }
    if (last.startsWith(LoadingWord))
        return {last.mid(LoadingWord.size())};
    return loading;
}

bool CrashMarker::loading(const QString &name)
{
    m_lines.append(LoadingWord + name);
    return save();
}

bool CrashMarker::made(const QString &name)
{
    m_lines.append(MadeWord + name);
    return save();
}

void CrashMarker::clear()
{
    m_lines.clear();
    QFile::remove(m_path);
}

bool CrashMarker::save() const
{
    // Creates the marker's folder first so the save can succeed.
    QDir().mkpath(QFileInfo(m_path).path());
    TextWriter writer;
    for (const QString &line : m_lines)
        writer.line(line);
    return writer.save(m_path);
}

} // namespace kyr
