// The configuration list and the panel dialog as the running desktop opens them: from the Desktop menu's
// Properties and from a panel's Configure, writing the page and starting Settings.
#include "desktop/editors/ConfigurationList.h"
#include "desktop/editors/PanelDialog.h"
#include "desktop/editors/PreviewFrame.h"
#include "desktop/touch/ContextMenu.h"
#include "tests/desktop-touch/TouchFixture.h"
#include "tests/support/FakeCalls.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace kyr;

namespace {

// Runs steps on the modal dialogs as they open, one step per dialog, in order.
class DialogScript : public QObject
{
public:
    using Step = std::function<void(QDialog *)>;

    explicit DialogScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogScript::poll);
        m_poll.start(20);
    }
    bool finished() const { return m_steps.isEmpty(); }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || m_steps.isEmpty() || dialog == m_last)
            return;
        // A step may open the next dialog itself: it runs from the event loop, never inside this poll.
        QDialog *current = dialog;
        const Step step = m_steps.takeFirst();
        m_last = current;
        QTimer::singleShot(0, current, [step, current] { step(current); });
    }

    QList<Step> m_steps;
    QDialog *m_last = nullptr;
    QTimer m_poll;
};

void click(QDialog *dialog, const char *button)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

bool tapEntry(QDialog *dialog, const QString &text)
{
    auto *list = static_cast<ConfigurationListDialog *>(dialog);
    for (int row = 0; row < list->list()->count(); ++row) {
        if (list->list()->item(row)->text() == text)
            return list->activate(row);
    }
    return false;
}

} // namespace

class DialogWiringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    // The panel's Configure opens the panel dialog; OK writes the page's layout file.
    void configurePanelWritesLayout()
    {
        test::TouchDesk desk;
        QVERIFY(desk.writePage(1, {}));
        QVERIFY(desk.start());
        DialogScript script({[](QDialog *d) {
            d->findChild<QComboBox *>(QStringLiteral("rows"))->setCurrentIndex(6);
            click(d, "ok");
        }});
        desk.touch->runCommand(CommandConfigureTasks);
        QVERIFY(script.finished());
        QCOMPARE(desk.desktop->model().layout().tasks.rows, 6);
        PageLayout written;
        QVERIFY(readPageLayout(desk.layoutPath(1), written));
        QCOMPARE(written.tasks.rows, 6);
        QCOMPARE(written.calendar.rows, 0);
    }

    // Properties opens the list; its entries open the calendar dialog over it and start Settings, and
    // OK closes it.
    void configurationListFromTheDesktop()
    {
        test::TouchDesk desk;
        QVERIFY(desk.writePage(1, {}));
        QVERIFY(desk.start());
        fakelog::clear();
        bool listed = false;
        DialogScript script({
            [&listed](QDialog *list) {
                listed = qobject_cast<ConfigurationListDialog *>(list) != nullptr;
                (void)tapEntry(list, QStringLiteral("Calendar"));
                (void)tapEntry(list, QStringLiteral("Settings"));
                click(list, "ok");
            },
            [](QDialog *panel) {
                panel->findChild<QComboBox *>(QStringLiteral("rows"))->setCurrentIndex(3);
                click(panel, "ok");
            },
        });
        desk.touch->runCommand(CommandConfigurationList);
        QVERIFY(listed);
        QVERIFY(script.finished());
        PageLayout written;
        QVERIFY(readPageLayout(desk.layoutPath(1), written));
        QCOMPARE(written.calendar.rows, 3);
        QCOMPARE(test::recordedLaunches(), QStringList{QStringLiteral("Settings")});
    }

    // The list's Slots entry opens the slots list of the page shown, over the list; its Preview frames the
    // slot on the desktop until the list closes.
    void slotsListFromTheConfigurationList()
    {
        test::TouchDesk desk;
        QVERIFY(desk.writePage(1, {{1, {10, 20, 52, 62}, SlotKindLargeIcon, QStringLiteral("/bin/sh")}}));
        QVERIFY(desk.start());
        QString slotList;
        QRect framed;
        DialogScript script({
            [](QDialog *list) {
                (void)tapEntry(list, QStringLiteral("Slots"));
                click(list, "ok");
            },
            [&slotList, &framed](QDialog *shown) {
                slotList = shown->objectName();
                shown->findChild<QListWidget *>(QStringLiteral("entries"))->setCurrentRow(0);
                click(shown, "preview");
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (qobject_cast<PreviewFrame *>(widget) && widget->isVisible())
                        framed = widget->geometry();
                }
                click(shown, "cancel");
            },
        });
        desk.touch->runCommand(CommandConfigurationList);
        QVERIFY(script.finished());
        QCOMPARE(slotList, QStringLiteral("slotList"));
        const QRect slot(desk.window()->mapToGlobal(QPoint(20, 10)), QSize(32, 42));
        QVERIFY2(framed.contains(slot), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(framed.x())
                                                       .arg(framed.y())
                                                       .arg(framed.width())
                                                       .arg(framed.height())));
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<PreviewFrame *>(widget) || !widget->isVisible());
    }
};

KYR_TEST_MAIN(DialogWiringTest)
#include "tst_dialogwiring.moc"
