#pragma once

#include <QString>

#include <memory>

namespace kyr {

// Synthetic keys for a touch screen without a keyboard: the clipboard chords and the sticky Control and
// Shift keys. They go to whichever window has the focus, so the caller's own windows must never take it.
enum class Key
{
    Control,
    Shift,
    Alt,
    X,
    C,
    V,
};

class KeyService
{
public:
    virtual ~KeyService() = default;
    virtual bool press(Key key) = 0;
    virtual bool release(Key key) = 0;
    // True when the key is down on the display now (whoever pressed it).
    virtual bool isDown(Key key) = 0;
};

// With the fake device a fake that keeps the keys' state in memory and records "key-down" and "key-up"
// with the key's name (platform/FakeLog.h); otherwise XTest on the display named by $DISPLAY.
KeyService &keyService();

// Replaces the service in use (nullptr goes back to the default one); the caller keeps ownership.
void setKeyServiceForTesting(KeyService *service);

QString keyName(Key key);

// XTest on the display `display` (empty: $DISPLAY); null when it cannot be opened or lacks XTest.
std::unique_ptr<KeyService>
makeXTestKeyService(const QString &display = {}); // "control", "shift", "alt", "x", "c", "v"

} // namespace kyr
