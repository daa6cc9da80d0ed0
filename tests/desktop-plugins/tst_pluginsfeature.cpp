// The desktop with its plug-in feature and the sample plug-in of the build's program folder: the item
// comes after the first frame, the reload request makes it again, and a plug-in that was starting when the
// desktop ended last time is skipped once, with a message.
#include "common/protocol/DesktopProtocol.h"
#include "common/protocol/WindowMessages.h"
#include "desktop/plugins/model/CrashMarker.h"
#include "desktop/plugins/model/PluginFile.h"
#include "desktop/shell/Desktop.h"
#include "desktop/shell/DesktopWindow.h"
#include "desktop/shell/PluginsFeature.h"
#include "platform/FakeLog.h"
#include "tests/desktop-shell/DesktopFixture.h"
#include "tests/support/TestMain.h"

#include <QPointer>

using namespace kyr;

namespace {

constexpr int ClockTop = 20;

// The item's widget: the window's child at the plug-in file's top, over the full width.
QWidget *clockWidget(const Desktop &desktop)
{
    for (QWidget *child : desktop.window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->geometry().top() == ClockTop && child->width() == desktop.window()->width() &&
            child->height() > 0 && child->isVisible())
            return child;
    }
    return nullptr;
}

bool enableClock(const test::TempDataRoot &root)
{
    PluginFile file;
    file.name = QStringLiteral("Clock");
    file.page = PluginFile::AllPages;
    file.top = ClockTop;
    return file.write(root.filePath(QStringLiteral("Themes/Test/Desk")));
}

QStringList messages()
{
    QStringList texts;
    for (const FakeCall &call : fakelog::readLogFile()) {
        if (call.kind == u"ask")
            texts << call.values.value(1);
    }
    return texts;
}

} // namespace

class TestPluginsFeature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("KYR_SCREEN", "240x320"); }

    void showsAndReloads()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QVERIFY(enableClock(root));
        Desktop desktop(screenGeometry());
        desktop.addFeature(std::make_unique<PluginsFeature>());
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        desktop.startFeatures(false);
        QVERIFY(!clockWidget(desktop)); // not before the first frame
        QTRY_VERIFY(clockWidget(desktop));
        QVERIFY(QFileInfo::exists(PluginsFeature::markerPath(root.path())));
        desktop.tick().run();
        QVERIFY(!QFileInfo::exists(PluginsFeature::markerPath(root.path())));

        const QPointer<QWidget> before = clockWidget(desktop);
        desktop.answerSend(MessageUser, DesktopReloadPlugins, 0);
        QTRY_VERIFY(before.isNull());
        QVERIFY(clockWidget(desktop));
        desktop.close();
        desktop.finish();
    }

    void skipsThePluginThatEndedTheLastStart()
    {
        test::TempDataRoot root;
        QVERIFY(test::writeDesktopTheme(root));
        QVERIFY(enableClock(root));
        CrashMarker left(PluginsFeature::markerPath(root.path()));
        QVERIFY(left.loading(QStringLiteral("Clock")));
        Desktop desktop(screenGeometry());
        desktop.addFeature(std::make_unique<PluginsFeature>());
        QVERIFY(desktop.load(root.path()));
        desktop.show();
        desktop.startFeatures(false);
        QTRY_COMPARE(messages().size(), 1);
        QVERIFY(messages().first().contains(QStringLiteral("\"Clock\"")));
        desktop.tick().run();
        QVERIFY(!clockWidget(desktop));
        // This start got through: the next one tries the plug-in again.
        QVERIFY(!left.exists());
        desktop.close();
        desktop.finish();
    }
};

KYR_TEST_MAIN(TestPluginsFeature)
#include "tst_pluginsfeature.moc"
