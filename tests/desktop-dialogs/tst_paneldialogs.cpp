#include "desktop/editors/FontColorFields.h"
#include "desktop/editors/PageFontDialog.h"
#include "desktop/editors/PanelDialog.h"
#include "desktop/editors/model/PanelSettings.h"
#include "desktop/model/DesktopModel.h"
#include "desktop/model/PageLayout.h"
#include "library/widgets/DialogLook.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kyr;
using namespace kyr::paneldialog;

using DialogAction = std::function<void(QWidget *)>;
using Lines = QMap<int, QString>;
Q_DECLARE_METATYPE(DialogAction)
Q_DECLARE_METATYPE(PanelMode)
Q_DECLARE_METATYPE(Lines)

namespace {

// The lines of the fixture page that the dialogs read: both panels placed (the tasks panel with 12 rows,
// more than a panel shows), a font for each and the page's colour and font. Every other line is zeros.
Lines fixtureLines()
{
    return {
        {37, QStringLiteral("10 20 30 40")}, {39, QStringLiteral("255 0 0 4")},
        {40, QStringLiteral("0 0 255 12")},  {55, QStringLiteral("9 0 700 0")},
        {56, QStringLiteral("11 0 400 0")},  {60, QStringLiteral("200 180 0 0")},
        {61, QStringLiteral("2400 0 0 0")},  {62, QStringLiteral("2 3 0 0")},
        {98, QStringLiteral("0 128 0 0")},   {99, QStringLiteral("13 6 900 0")},
    };
}

// The fixture as any write of the page gives it: the tasks panel's rows brought down to 10.
Lines rewrittenLines()
{
    Lines lines = fixtureLines();
    lines[40] = QStringLiteral("0 0 255 10");
    return lines;
}

// A layout file of 100 lines with the given lines; separator lies between the numbers.
QByteArray layoutBytes(const Lines &lines, const QString &separator = QStringLiteral(" "))
{
    QString text;
    for (int line = 1; line <= PageLayoutLines; ++line) {
        QString numbers = lines.value(line, QStringLiteral("0 0 0 0"));
        text += numbers.replace(u' ', separator) + u'\n';
    }
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Page 1 of a theme whose layout file is the fixture, written with two spaces between numbers: any write
// of the file changes its bytes.
struct PageFixture
{
    test::TempDataRoot root;
    QString theme = root.filePath(QStringLiteral("Themes/Blue"));
    DesktopModel model;
    QByteArray original = layoutBytes(fixtureLines(), QStringLiteral("  "));

    PageFixture()
    {
        QDir().mkpath(theme);
        QFile file(layoutPathForFolder(theme));
        if (!file.open(QIODevice::WriteOnly) || file.write(original) != original.size())
            qFatal("fixture not written");
        file.close();
        model.start(theme);
    }

    QByteArray written() const
    {
        QFile file(model.layoutPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Acts on the first modal dialog that opens, then clicks its OK (or Cancel).
void whenOpen(QTimer &poll, const DialogAction &action, bool ok)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, action, ok] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        action(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, ok ? "ok" : "cancel"), Qt::LeftButton);
    });
    poll.start();
}

void setText(QWidget *dialog, const char *name, const QString &text)
{
    QLineEdit *field = child<QLineEdit>(dialog, name);
    field->clear();
    QTest::keyClicks(field, text);
}

void choose(QWidget *dialog, const char *name, int index)
{
    child<QComboBox>(dialog, name)->setCurrentIndex(index);
}

// Taps the swatch and, in the palette that opens, its first entry ("Default").
void pickDefaultColor(QWidget *dialog)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    });
    poll.start();
    QTest::mouseClick(child<QPushButton>(dialog, "swatch"), Qt::LeftButton);
}

// The file's lines as text, for a readable difference before the bytes are compared.
QStringList textLines(const QByteArray &bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
        .split(u'\n');
}

Lines with(Lines lines, const Lines &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        lines[it.key()] = it.value();
    return lines;
}

} // namespace

class PanelDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // The panel dialog on each panel: OK writes what was typed into that panel's lines and nothing else.
    void panelOkWritesLayout_data()
    {
        QTest::addColumn<PanelMode>("mode");
        QTest::addColumn<DialogAction>("action");
        QTest::addColumn<Lines>("changed");

        const DialogAction editAll = [](QWidget *d) {
            choose(d, "rows", 3);
            setText(d, "left", QStringLiteral("5"));
            setText(d, "top", QStringLiteral("6"));
            setText(d, "width", QStringLiteral("100"));
            setText(d, "fontHeight", QStringLiteral("14"));
            setText(d, "fontWidth", QStringLiteral("7"));
            choose(d, "weight", 2);
            setText(d, "red", QStringLiteral("1"));
            setText(d, "green", QStringLiteral("2"));
            setText(d, "blue", QStringLiteral("3"));
        };
        QTest::newRow("calendar: every field") << PanelMode::Calendar << editAll
                                               << Lines{{37, QStringLiteral("6 5 30 40")},
                                                        {39, QStringLiteral("1 2 3 3")},
                                                        {56, QStringLiteral("14 7 700 0")},
                                                        {60, QStringLiteral("100 180 0 0")}};
        // The fixture's 12 rows come back as 10, the most a panel shows.
        QTest::newRow("tasks: every field, rows clamped on load")
            << PanelMode::Tasks << editAll
            << Lines{{37, QStringLiteral("10 20 6 5")},
                     {40, QStringLiteral("1 2 3 3")},
                     {55, QStringLiteral("14 7 700 0")},
                     {60, QStringLiteral("200 100 0 0")}};
        QTest::newRow("tasks: unchanged, rows clamped on load")
            << PanelMode::Tasks << DialogAction([](QWidget *) {})
            << Lines{{40, QStringLiteral("0 0 255 10")}};
        QTest::newRow("calendar: no rows hides it")
            << PanelMode::Calendar << DialogAction([](QWidget *d) { choose(d, "rows", 0); })
            << Lines{{39, QStringLiteral("255 0 0 0")}};
        // A height of 0 is the default font's; "Default" in the palette is red -1.
        QTest::newRow("calendar: default font height and colour")
            << PanelMode::Calendar << DialogAction([](QWidget *d) {
                   child<QTabWidget>(d, "tabs")->setCurrentIndex(1);
                   setText(d, "fontHeight", QStringLiteral("0"));
                   pickDefaultColor(d);
               })
            << Lines{{39, QStringLiteral("-1 -1 -1 4")}, {56, QStringLiteral("0 0 400 0")}};
    }
    void panelOkWritesLayout()
    {
        QFETCH(PanelMode, mode);
        QFETCH(DialogAction, action);
        QFETCH(Lines, changed);
        PageFixture fixture;
        QTimer poll;
        whenOpen(poll, action, true);
        QVERIFY(configurePanel(nullptr, fixture.model, mode));
        const QByteArray expected = layoutBytes(with(rewrittenLines(), changed));
        QCOMPARE(textLines(fixture.written()), textLines(expected));
        QCOMPARE(fixture.written(), expected);
    }

    // The page font dialog: colour and font into the page's lines 98 and 99.
    void pageFontOkWritesLayout_data()
    {
        QTest::addColumn<DialogAction>("action");
        QTest::addColumn<Lines>("changed");
        QTest::newRow("unchanged") << DialogAction([](QWidget *) {}) << Lines{};
        QTest::newRow("colour and font") << DialogAction([](QWidget *d) {
            setText(d, "red", QStringLiteral("10"));
            setText(d, "blue", QStringLiteral("30"));
            setText(d, "fontHeight", QStringLiteral("0"));
            choose(d, "weight", 1);
        }) << Lines{{98, QStringLiteral("10 128 30 0")}, {99, QStringLiteral("0 6 400 0")}};
        QTest::newRow("default colour from the palette")
            << DialogAction(pickDefaultColor) << Lines{{98, QStringLiteral("-1 -1 -1 0")}};
    }
    void pageFontOkWritesLayout()
    {
        QFETCH(DialogAction, action);
        QFETCH(Lines, changed);
        PageFixture fixture;
        QTimer poll;
        whenOpen(poll, action, true);
        QVERIFY(editPageFont(nullptr, fixture.model));
        const QByteArray expected = layoutBytes(with(rewrittenLines(), changed));
        QCOMPARE(textLines(fixture.written()), textLines(expected));
        QCOMPARE(fixture.written(), expected);
    }

    // Cancel after editing every field: the file is not written (its odd spacing stays) and the page in
    // memory is as it was.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::newRow("calendar panel") << 0;
        QTest::newRow("tasks panel") << 1;
        QTest::newRow("page font") << 2;
    }
    void cancelWritesNothing()
    {
        QFETCH(int, dialog);
        PageFixture fixture;
        const QString before = pageLayoutText(fixture.model.layout());
        QTimer poll;
        whenOpen(
            poll,
            [](QWidget *d) {
                if (d->findChild<QComboBox *>(QStringLiteral("rows")))
                    choose(d, "rows", 7);
                setText(d, "fontHeight", QStringLiteral("20"));
                setText(d, "red", QStringLiteral("9"));
            },
            false);
        const bool accepted = dialog == 2
                                  ? editPageFont(nullptr, fixture.model)
                                  : configurePanel(nullptr, fixture.model,
                                                   dialog == 0 ? PanelMode::Calendar : PanelMode::Tasks);
        QVERIFY(!accepted);
        QCOMPARE(fixture.written(), fixture.original);
        QCOMPARE(pageLayoutText(fixture.model.layout()), before);
    }

    // With no rows only the number of rows can be changed; choosing rows brings the other fields back.
    void noRowsDisablesTheOtherFields()
    {
        PanelFields fields;
        fields.rows = 0;
        PanelDialog dialog(PanelMode::Calendar, fields, 1);
        const char *others[] = {"left", "top", "width", "fontHeight", "fontWidth", "red", "green", "blue"};
        QVERIFY(child<QComboBox>(&dialog, "rows")->isEnabled());
        for (const char *name : others)
            QVERIFY2(!child<QWidget>(&dialog, name)->isEnabled(), name);
        QVERIFY(!child<QWidget>(&dialog, "weight")->isEnabled());
        choose(&dialog, "rows", 2);
        for (const char *name : others)
            QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), name);
        choose(&dialog, "rows", 0);
        QVERIFY(!child<QWidget>(&dialog, "swatch")->isEnabled());
    }

    // Rows outside what a panel shows are brought into 0 to 10 on the way in and on the way out; a weight
    // the list does not offer is kept when nothing is chosen.
    void rowsAndWeightRanges_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("in range") << 7 << 7;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("eleven") << 11 << 10;
        QTest::newRow("huge") << 99999 << 10;
    }
    void rowsAndWeightRanges()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        PageLayout layout;
        layout.calendar.rows = stored;
        layout.calendar.font = {0, 0, 500};
        QCOMPARE(panelFields(layout, PanelMode::Calendar).rows, shown);
        PanelDialog dialog(PanelMode::Calendar, panelFields(layout, PanelMode::Calendar), 1);
        QCOMPARE(child<QComboBox>(&dialog, "rows")->currentIndex(), shown);
        QCOMPARE(dialog.fields().font.weight, 500);

        PanelFields fields = panelFields(layout, PanelMode::Calendar);
        fields.rows = stored;
        applyPanelFields(layout, PanelMode::Tasks, fields);
        QCOMPARE(layout.tasks.rows, shown);
    }

    // The titles carry the page number; a language text's other "%" signs stay as they are.
    void titles()
    {
        QCOMPARE(titleWithPage(QStringLiteral("Calendar: Page %d"), 7), QStringLiteral("Calendar: Page 7"));
        QCOMPARE(titleWithPage(QStringLiteral("%s 100% %d"), 12), QStringLiteral("%s 100% 12"));
        PanelDialog tasks(PanelMode::Tasks, {}, 5);
        QVERIFY2(tasks.windowTitle().contains(u'5'), qPrintable(tasks.windowTitle()));
        PageFontDialog font({}, 9);
        QVERIFY2(font.windowTitle().contains(u'9'), qPrintable(font.windowTitle()));
    }

    // Every control lies inside the dialog and is finger-high on the small screens.
    void fitsSmallScreens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("pageFont");
        for (const QSize size : {QSize(240, 320), QSize(480, 640)}) {
            const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(name + QStringLiteral(" panel"))) << size << false;
            QTest::newRow(qPrintable(name + QStringLiteral(" page font"))) << size << true;
        }
    }
    void fitsSmallScreens()
    {
        QFETCH(QSize, size);
        QFETCH(bool, pageFont);
        qputenv("KYR_SCREEN", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1());
        PanelFields fields;
        fields.rows = 4;
        std::unique_ptr<QDialog> dialog;
        if (pageFont)
            dialog = std::make_unique<PageFontDialog>(PageFontFields{}, 1);
        else
            dialog = std::make_unique<PanelDialog>(PanelMode::Calendar, fields, 1);
        dialog->show();
        qunsetenv("KYR_SCREEN");
        QCOMPARE(dialog->size(), size);
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabs"));
        const int pages = tabs ? tabs->count() : 1;
        for (int tab = 0; tab < pages; ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            if (const QByteArray folder = qgetenv("KYR_SCREENSHOTS"); !folder.isEmpty())
                dialog->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                        .arg(QString::fromLocal8Bit(folder),
                                             pageFont ? QStringLiteral("pagefont") : QStringLiteral("panel"))
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(tab + 1));
            QWidget *page = tabs ? tabs->currentWidget() : dialog->findChild<FontColorFields *>();
            const auto controls = page->findChildren<QWidget *>();
            for (const QWidget *control : controls) {
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    !(qobject_cast<const QLineEdit *>(control) ||
                      qobject_cast<const QPushButton *>(control) || qobject_cast<const QComboBox *>(control)))
                    continue;
                const QString where = QStringLiteral("%1 on page %2").arg(control->objectName()).arg(tab + 1);
                QVERIFY2(control->height() >= dialoglook::TouchTarget, qPrintable(where));
                QVERIFY2(control->mapTo(dialog.get(), QPoint(control->width(), 0)).x() <= size.width(),
                         qPrintable(where));
            }
        }
    }
};

KYR_TEST_MAIN(PanelDialogsTest)
#include "tst_paneldialogs.moc"
