/*
 * Checks the built-in icon set and the mapping from launch targets to icon numbers. One test scans
 * icon numbers 1 to 1999 and asks each present icon for 16, 32 and 64 pixel images, requiring
 * square artwork with enough opaque pixels and a transparent top-left corner. A data-driven test
 * feeds target strings to builtinIconForTarget. A last test checks that unknown numbers and
 * unsupported sizes give null images.
 */
#include "library/icons/BuiltinIcons.h"
#include "library/icons/TargetIcons.h"
#include "tests/support/TestMain.h"

using namespace kyr;

class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconHasArtworkAtBothSizes()
    {
        int count = 0;
        // Icons numbered 2000 or above are neither checked nor counted.
        for (int id = 1; id < 2000; ++id) {
            if (!hasBuiltinIcon(id))
                continue;
            ++count;
            for (int size : {16, 32, 64}) {
                const QImage image = builtinIcon(id, size);
                QCOMPARE(image.size(), QSize(size, size));
                // Something is drawn, and the corners stay clear so icons sit on any background.
                int opaque = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x)
                        opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
                }
                // More than a twentieth of the pixels must be over half opaque: at 16 pixels that
                // is more than 12 of 256, at 64 more than 204 of 4096. The message names the
                // failing icon number.
                QVERIFY2(opaque > size * size / 20, qPrintable(QString::number(id)));
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            }
        }
        QCOMPARE(count, 35);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("icon"); // 0: none
        QTest::newRow("new email") << "@New Email" << 146;
        QTest::newRow("settings page") << "@clock" << 135;
        QTest::newRow("power and powerg share") << "@powerg" << 128;
        QTest::newRow("page properties whole") << "@PAGE PROPERTIES" << 169;
        // The @ names match only as a whole and ignore case: the upper-case row finds 169, but an
        // extra word finds nothing.
        QTest::newRow("page properties and more") << "@page properties x" << 0;
        QTest::newRow("my device whole") << "@my device" << 170;
        QTest::newRow("my device and more") << "@my devices" << 0;
        QTest::newRow("programs") << "@programs" << 1200;
        QTest::newRow("document anywhere") << "/docs/report.pwi" << 216;
        // File extensions are matched with their case, so .PWI finds no icon.
        QTest::newRow("document case") << "/docs/report.PWI" << 0;
        QTest::newRow("spreadsheet") << "/docs/sum.psw" << 254;
        QTest::newRow("page link") << "Virtual Page 3,1" << 113;
        QTest::newRow("program") << "/usr/bin/foot" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void targets()
    {
        QFETCH(QString, target);
        QFETCH(int, icon);
        // An empty optional becomes 0, so rows with 0 expect no icon at all.
        QCOMPARE(builtinIconForTarget(target).value_or(0), icon);
    }

    void unknownNumbersAndSizes()
    {
        QVERIFY(builtinIcon(112, 32).isNull());
        QVERIFY(builtinIcon(builtin::Folder, 4).isNull());
        QVERIFY(builtinIcon(builtin::Folder, 100000).isNull());
    }
};

KYR_TEST_MAIN(IconsTest)
#include "tst_icons.moc"
