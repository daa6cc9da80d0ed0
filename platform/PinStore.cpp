#include "platform/PinStore.h"

#include "platform/Folders.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace kyr {

Q_LOGGING_CATEGORY(lcPin, "kyr.pin")

namespace {

constexpr char YescryptPrefix[] = "$y$";

// The hashing library is loaded when a PIN is first set or checked, not at the start of every program that
// can check one (the taskbar and the desktop draw their first frames without it). Without the library no
// PIN can be hashed or matched.
constinit SharedLibrary g_crypt("libcrypt.so.1");
constinit LibraryFunction<decltype(::crypt_rn)> crypt_rn(g_crypt, "crypt_rn");
constinit LibraryFunction<decltype(::crypt_gensalt_rn)> crypt_gensalt_rn(g_crypt, "crypt_gensalt_rn");
constexpr qint64 MaxHashBytes = 512;

// The PIN as UTF-8 bytes that are wiped when they go.
class SecretBytes
{
public:
    explicit SecretBytes(QStringView text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { explicit_bzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    const char *data() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

// crypt_rn's working area is large and may hold what it derived from the PIN: on the heap, wiped after use.
struct CryptArea
{
    std::unique_ptr<crypt_data> data = std::make_unique<crypt_data>();
    ~CryptArea() { explicit_bzero(data.get(), sizeof(crypt_data)); }
};

QByteArray cryptWith(QStringView pin, const char *setting)
{
    const SecretBytes secret(pin);
    CryptArea area;
    const char *result = crypt_rn(secret.data(), setting, area.data.get(), int(sizeof(crypt_data)));
    // Failure is a null result or one that starts with "*".
    if (!result || result[0] == '*')
        return {};
    return QByteArray(result);
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QByteArray hashPin(QStringView pin)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: the library takes them from the system.
    if (!crypt_gensalt_rn(YescryptPrefix, 0, nullptr, 0, setting, int(sizeof(setting))))
        return {};
    return cryptWith(pin, setting);
}

bool pinMatches(QStringView pin, const QByteArray &hash)
{
    if (!hash.startsWith(YescryptPrefix))
        return false;
    const QByteArray computed = cryptWith(pin, hash.constData());
    return !computed.isEmpty() && equalInConstantTime(computed, hash);
}

PinStore::PinStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString PinStore::defaultPath()
{
    return dataRoot() + QStringLiteral("User/Config/pin.hash");
}

QByteArray PinStore::storedHash() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray hash = file.read(MaxHashBytes).trimmed();
    return hash.startsWith(YescryptPrefix) ? hash : QByteArray();
}

bool PinStore::isSet() const
{
    return !storedHash().isEmpty();
}

bool PinStore::check(QStringView pin) const
{
    const QByteArray hash = storedHash();
    return !hash.isEmpty() && pinMatches(pin, hash);
}

bool PinStore::change(QStringView oldPin, QStringView newPin)
{
    const QByteArray hash = storedHash();
    const bool oldMatches = hash.isEmpty() ? oldPin.isEmpty() : pinMatches(oldPin, hash);
    if (!oldMatches)
        return false;
    if (newPin.isEmpty()) {
        if (!QFileInfo::exists(m_filePath))
            return true;
        return QFile::remove(m_filePath);
    }
    const QByteArray newHash = hashPin(newPin);
    if (newHash.isEmpty()) {
        qCWarning(lcPin, "the PIN could not be hashed");
        return false;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // The rights are set on the new file before anything is written to it.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(newHash + '\n') != newHash.size() + 1)
        return false;
    return file.commit();
}

} // namespace kyr
