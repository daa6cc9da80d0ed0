/*
 * Keeps the taskbar's sticky Control and Shift state and mirrors it in a marker file, so that held
 * keys can be let go after the taskbar is killed. operate drives the key service and rewrites the
 * marker after each change. releaseAll, which the destructor also runs, drops both latches. The
 * static releaseLeftOver is meant for start-up: when a marker exists it releases both modifiers
 * and removes the file. The marker is replaced whole through QSaveFile and is removed once neither
 * latch is set.
 */
#include "taskbar/Latches.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace kyr {

Q_DECLARE_LOGGING_CATEGORY(lcTaskbar)

Latches::Latches(const QString &markerPath) : m_marker(markerPath) {}

Latches::~Latches()
{
    releaseAll();
}

QString Latches::markerPath(const QString &dataRoot)
{
    return dataRoot + QStringLiteral("User/Config/latches.held");
}

bool Latches::releaseLeftOver(const QString &markerPath)
{
    if (!QFileInfo::exists(markerPath))
        return false;
    // Whatever the marker says, both modifiers are let go: a broken marker must not leave one down.
    qCInfo(lcTaskbar) << "letting go the keys a previous taskbar left held";
    (void)keyService().release(Key::Control);
    (void)keyService().release(Key::Shift);
    // Success when the file was removed or no longer exists afterwards.
    return QFile::remove(markerPath) || !QFileInfo::exists(markerPath);
}

bool Latches::isSet(Key key) const
{
    // Control reads m_control, Shift reads m_shift, and any other key gives false.
    return key == Key::Control ? m_control : key == Key::Shift && m_shift;
}

bool Latches::writeMarker() const
{
    // With no latch set, the marker is removed; a file that is already absent counts as success.
    if (!m_control && !m_shift)
        return QFile::remove(m_marker) || !QFileInfo::exists(m_marker);
    (void)QDir().mkpath(QFileInfo(m_marker).absolutePath());
    // The mkpath result above is ignored; a failed open here returns false.
    QSaveFile file(m_marker);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    if (m_control)
        text += "control\n";
    if (m_shift)
        text += "shift\n";
    file.write(text);
    // commit replaces the marker only when the whole write succeeded.
    return file.commit();
}

void Latches::operate(Key key)
{
    KeyService &keys = keyService();
    // A held modifier takes precedence over the requested key. For example, operate(Shift) while
    // Control is down only releases Control and clears m_control, leaving Shift unlatched. Alt is
    // released but has no latch of its own.
    if (keys.isDown(Key::Control)) {
        (void)keys.release(Key::Control);
        m_control = false;
    } else if (keys.isDown(Key::Shift)) {
        (void)keys.release(Key::Shift);
        m_shift = false;
    } else if (keys.isDown(Key::Alt)) {
        (void)keys.release(Key::Alt);
    } else if (key == Key::Control || key == Key::Shift) {
        (key == Key::Control ? m_control : m_shift) = true;
        // The marker first: a kill right after the press still leaves word of it.
        if (!writeMarker())
            qCWarning(lcTaskbar) << "cannot write" << m_marker << "- the latch is not set";
        else if (keys.press(key))
            return;
        (key == Key::Control ? m_control : m_shift) = false;
        // When writing the marker or pressing the key fails, the flag is reset, so isSet does not
        // report a latch that is not held.
        return;
    }
    (void)writeMarker();
}

void Latches::releaseAll()
{
    if (m_control)
        (void)keyService().release(Key::Control);
    if (m_shift)
        (void)keyService().release(Key::Shift);
    // Both flags are cleared whatever happened above, so writeMarker then removes the marker.
    m_control = m_shift = false;
    (void)writeMarker();
}

} // namespace kyr
