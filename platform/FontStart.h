#pragma once

#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

class QFont;

namespace kyr {

// Reads the system's font configuration on a worker thread, so that the first text a program draws does
// not wait for it. Reading it is the slowest step of a start (the configuration files are parsed anew by
// every process). Create one at the top of main, before the application object; it waits for the worker
// when it goes. Once the application object exists, applicationStarted() has the worker also fill Qt's
// list of the fonts, the next step of the first text.
//
// A program that may well draw its first frame without any text (its drawn texts kept from the last start)
// creates it asked: the worker then starts only when begin() is called, and otherwise the fonts are read by
// Qt on first use, as without a FontStart.
class FontStart
{
public:
    enum class Reading
    {
        AtOnce,   // the worker starts reading the configuration at once
        WhenAsked // only once begin() is called
    };
    explicit FontStart(Reading reading = Reading::AtOnce);
    ~FontStart();
    FontStart(const FontStart &) = delete;
    FontStart &operator=(const FontStart &) = delete;

    // The application object exists: after the configuration the worker fills Qt's font list too, and is
    // waited for before the application object goes. Without the call (or when the fonts were waited for
    // first) the list is filled on first use, as usual.
    void applicationStarted();

    // Waits until the configuration (and the font list, when asked for) has been read, if a FontStart is
    // reading it. Call it before the first use of fonts: Qt would otherwise read the whole configuration a
    // second time beside the worker.
    static void waitUntilReady();
    // Starts the worker of a FontStart created WhenAsked, if it has not started yet.
    static void begin();

    // The files and folders the font configuration was read from, and those it would be read from if they
    // were there (the user's configuration and font folders): a change in any of them can change which
    // font a text is drawn with. Reads the configuration when it was not read yet.
    static QStringList configurationPaths();
    // The font files text is drawn from in font, fallback fonts included (every file of a family where the
    // style cannot be told).
    static QStringList fontFiles(const QFont &font, const QString &text);
    // The wall-clock time (CLOCK_REALTIME, in nanoseconds) of the program's start, before any font was read.
    static qint64 programStartNs();

private:
    void startWorker();
    void work();
    void join();

    std::mutex m_state;
    std::condition_variable m_changed;
    bool m_applicationStarted = false;
    bool m_waited = false;
    bool m_started = false;
    std::thread m_worker;
};

} // namespace kyr
