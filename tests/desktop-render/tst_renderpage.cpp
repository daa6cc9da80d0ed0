// KYR --render-page on the shipped default theme and on data roots that cannot be drawn.
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>

#include <memory>

using namespace kyr;

namespace {

// Outcome of one run of the built program: its exit code, or -1 when it timed out or crashed, plus
// everything it wrote to standard error.
struct Run
{
    int exitCode = -1;
    QString errors;
};

// Points KYR_HOME at home so the program reads that data root and not the user's own, then waits
// up to 60 seconds. On timeout it returns the default Run, whose exit code of -1 makes every
// expected code fail instead of hanging. An abnormal exit is also reported as -1 because its exit
// code carries no meaning.
Run renderPage(const QString &home, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KYR_HOME"), home);
    process.setProcessEnvironment(environment);
    process.start(test::builtProgram(QStringLiteral("KYR")), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Rebuilds each file's path relative to from under to. For example, "/src/data/Themes/a.png"
// becomes to + "/Themes/a.png". Hidden files such as .keep are copied too. It stops at the first
// copy that fails, and QFile::copy fails on an existing target, so to should start empty.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Samples every seventh pixel in both directions and counts the distinct colours. A 240x320 image
// gives 35 × 46 = 1610 samples, and a one-colour fill yields 1.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

class RenderPageTest : public QObject
{
    Q_OBJECT

private slots:
    // Copies the shipped data folder from the source tree once into a temporary root. Every test
    // then renders from that shared root, which lives as long as the test object.
    void initTestCase()
    {
        m_home = std::make_unique<test::TempDataRoot>();
        QVERIFY(copyTree(qEnvironmentVariable("KYR_SOURCE_DIR") + QStringLiteral("/data"), m_home->path()));
    }

    // Two screens times three pages give six rows, such as "480x640 page 2".
    void defaultThemeRendersEveryPage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("page");
        for (const char *screen : {"240x320", "480x640"}) {
            for (const char *page : {"1", "2", "3"})
                QTest::addRow("%s page %s", screen, page)
                    << QString::fromLatin1(screen) << QString::fromLatin1(page);
        }
    }
    void defaultThemeRendersEveryPage()
    {
        QFETCH(QString, screen);
        QFETCH(QString, page);
        // Every row overwrites the same page.png, which is read back right after its own run.
        const QString output = m_home->filePath(QStringLiteral("page.png"));
        const Run run =
            renderPage(m_home->path(), {QStringLiteral("--render-page"), page, QStringLiteral("--screen"),
                                        screen, QStringLiteral("--output"), output});
        QCOMPARE(run.exitCode, 0);
        const QImage image(output);
        // Formatting the image size as "WxH" checks that the output has exactly the requested
        // screen size.
        QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), screen);
        // More than 50 distinct sampled colours shows that the theme's content was drawn and not a
        // blank fill.
        QVERIFY(distinctColours(image) > 50);
    }

    void layerShowsWhatLiesOnIt()
    {
        const QString base = m_home->filePath(QStringLiteral("layer0.png"));
        const QString layered = m_home->filePath(QStringLiteral("layer1.png"));
        const QStringList common{QStringLiteral("--render-page"), QStringLiteral("1"),
                                 QStringLiteral("--screen"), QStringLiteral("240x320"),
                                 QStringLiteral("--output")};
        QCOMPARE(renderPage(m_home->path(), common + QStringList{base}).exitCode, 0);
        QCOMPARE(renderPage(m_home->path(),
                            common + QStringList{layered, QStringLiteral("--layer"), QStringLiteral("1")})
                     .exitCode,
                 0);
        // Page 1 rendered alone and page 1 rendered with --layer 1 must differ, so the layer must
        // add something visible.
        QVERIFY(QImage(base) != QImage(layered));
    }

    // Rows where the data cannot be drawn expect exit code 1. Rows with a bad command line, a page
    // past 99 or a missing output, expect 2. Each row also names a fragment that the error text
    // must contain.
    void failuresSayWhy_data()
    {
        QTest::addColumn<bool>("emptyHome");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString out = QStringLiteral("--output");
        QTest::newRow("no theme") << true
                                  << QStringList{QStringLiteral("--render-page"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("--screen"),
                                                 QStringLiteral("240x320"),
                                                 out,
                                                 QStringLiteral("x.png")}
                                  << 1 << QStringLiteral("cannot be loaded");
        QTest::newRow("no such screen") << false
                                        << QStringList{QStringLiteral("--render-page"),
                                                       QStringLiteral("1"),
                                                       QStringLiteral("--screen"),
                                                       QStringLiteral("320x240"),
                                                       out,
                                                       QStringLiteral("x.png")}
                                        << 1 << QStringLiteral("desktop320.dat");
        QTest::newRow("no such page") << false
                                      << QStringList{QStringLiteral("--render-page"),
                                                     QStringLiteral("7"),
                                                     QStringLiteral("--screen"),
                                                     QStringLiteral("240x320"),
                                                     out,
                                                     QStringLiteral("x.png")}
                                      << 1 << QStringLiteral("page 7 does not exist");
        QTest::newRow("page out of range") << false
                                           << QStringList{QStringLiteral("--render-page"),
                                                          QStringLiteral("100"), out, QStringLiteral("x.png")}
                                           << 2 << QStringLiteral("1 to 99");
        QTest::newRow("no output") << false
                                   << QStringList{QStringLiteral("--render-page"), QStringLiteral("1")} << 2
                                   << QStringLiteral("usage");
    }
    void failuresSayWhy()
    {
        QFETCH(bool, emptyHome);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // Built for every row but used only when emptyHome is set. It is removed when the row
        // ends.
        const test::TempDataRoot empty;
        const Run run = renderPage(emptyHome ? empty.path() : m_home->path(), arguments);
        QCOMPARE(run.exitCode, exitCode);
        // On failure this prints the program's actual error text, so a changed message can be
        // spotted.
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

private:
    // Created in initTestCase and kept for all tests, so the shipped data is copied only once.
    std::unique_ptr<test::TempDataRoot> m_home;
};

KYR_TEST_MAIN(RenderPageTest)
#include "tst_renderpage.moc"
