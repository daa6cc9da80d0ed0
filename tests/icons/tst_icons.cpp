#include "library/icons/BuiltinIcons.h"
#include "tests/support/TestMain.h"

using namespace kyr;

class IconsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconHasArtworkAtBothSizes()
    {
        int count = 0;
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
                QVERIFY2(opaque > size * size / 20, qPrintable(QString::number(id)));
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            }
        }
        QCOMPARE(count, 35);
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
