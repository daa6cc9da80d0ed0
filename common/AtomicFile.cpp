#include "common/AtomicFile.h"

#include <QSaveFile>

namespace kyr {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(path);
    // The theme and configuration folders are the user's own: a symlinked folder still holds the file.
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace kyr
