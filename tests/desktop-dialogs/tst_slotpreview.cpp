// The slot editor's Preview: a frame on the desktop around the slot as the fields place it now.
#include "desktop/editors/PreviewFrame.h"
#include "desktop/editors/SlotEditorDialog.h"
#include "platform/Screen.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kyr;

Q_DECLARE_METATYPE(SlotEdges)

class SlotPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    // Edge mode takes right and bottom, size mode width and height; the frame lies one pixel outside the
    // slot, below the desktop's top, and follows the fields at each Preview.
    void framesTheSlot_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<SlotEdges>("edges");
        QTest::addColumn<QRect>("slot");
        QTest::newRow("text slot") << int(SlotKindText) << SlotEdges{10, 20, 100, 40}
                                   << QRect(20, 10, 80, 30);
        QTest::newRow("large icon") << int(SlotKindLargeIcon) << SlotEdges{50, 60, 92, 82}
                                    << QRect(60, 50, 32, 32);
    }
    void framesTheSlot()
    {
        QFETCH(int, kind);
        QFETCH(SlotEdges, edges);
        QFETCH(QRect, slot);
        SlotEditorInput input;
        input.edges = edges;
        input.kind = kind;
        input.icons = {32, 16};
        SlotEditorDialog dialog(input);
        dialog.show();
        QCOMPARE(dialog.previewArea(), slot);

        auto *preview = dialog.findChild<QPushButton *>(QStringLiteral("preview"));
        QVERIFY(preview);
        QTest::mouseClick(preview, Qt::LeftButton);
        auto *frame = dialog.findChild<PreviewFrame *>();
        QVERIFY(frame && frame->isVisible());
        const int top = screenGeometry().workTop;
        QCOMPARE(frame->geometry(), slot.translated(0, top).adjusted(-1, -1, 1, 1));

        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(!frame->isVisible());
        auto *left = dialog.findChild<QLineEdit *>(QStringLiteral("left"));
        left->setText(QString::number(slot.left() + 5));
        QTest::mouseClick(preview, Qt::LeftButton);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->x(), slot.left() + 5 - 1);

        dialog.reject();
        QVERIFY(!frame->isVisible());
    }
};

KYR_TEST_MAIN(SlotPreviewTest)
#include "tst_slotpreview.moc"
