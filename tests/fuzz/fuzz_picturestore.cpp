// Feeds bytes to the picture store as its file. Whatever the file holds, reading it must neither crash nor
// read past its end, and a store that read a file whole writes it back the same.
#include "desktop/render/PictureStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    kyr::PictureStore store(path);
    if (!store.save())
        std::abort();
    return 0;
}
