/*
 * Tests shortcut files and desktop entries. A shortcut file holds a number, a hash and a target,
 * with optional arguments. A desktop entry's Exec line is turned into an argument list for given
 * files. Rows compare whole optional values, so both optional types are declared as metatypes for
 * use as QTest columns. File tests write into a temporary data root and check raw bytes as well as
 * parsed results.
 */
#include "common/DesktopEntry.h"
#include "common/Shortcut.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMain.h"

using namespace kyr;

// QTest::addColumn needs each column type known to Qt's metatype system, which these two optional
// types are not by default.
Q_DECLARE_METATYPE(std::optional<Shortcut>)
Q_DECLARE_METATYPE(std::optional<QStringList>)

class ShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Shortcut>>("expected");
        // The number before the hash is kept, and the quoted text without its quotes is the
        // target.
        QTest::newRow("desktop") << "33#\"/usr/bin/foot\""
                                 << std::optional(Shortcut{33, "/usr/bin/foot", ""});
        QTest::newRow("settings") << "1#\"/opt/kyr/KYR\"" << std::optional(Shortcut{1, "/opt/kyr/KYR", ""});
        // %s in the target is kept as written. After the closing quote, the separating space is
        // dropped and the rest, inner quotes included, is the argument string.
        QTest::newRow("arguments after the quote")
            << "33#\"%sKYRLauncher.exe\" -x \"a b\""
            << std::optional(Shortcut{33, "%sKYRLauncher.exe", "-x \"a b\""});
        // Without quotes, the target ends at the first space.
        QTest::newRow("unquoted target") << "33#/bin/ls -l" << std::optional(Shortcut{33, "/bin/ls", "-l"});
        QTest::newRow("line end ignored") << "33#\"/a b\"\n" << std::optional(Shortcut{33, "/a b", ""});
        // A missing closing quote makes the target run to the end of the text.
        QTest::newRow("missing closing quote") << "33#\"/a b" << std::optional(Shortcut{33, "/a b", ""});
        // A number, a hash and a non-empty target are all required; without any one of them there
        // is no shortcut.
        QTest::newRow("no number") << "#\"/a\"" << std::optional<Shortcut>();
        QTest::newRow("no hash") << "33\"/a\"" << std::optional<Shortcut>();
        QTest::newRow("empty target") << "33#\"\"" << std::optional<Shortcut>();
        QTest::newRow("empty") << "" << std::optional<Shortcut>();
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Shortcut>, expected);
        QCOMPARE(parseShortcut(text), expected);
    }

    void filesRoundTripAsUtf16AndReadUtf8()
    {
        test::TempDataRoot root;
        const QString path = root.filePath(QStringLiteral("Notes.lnk"));
        QVERIFY(writeShortcutFile(path, Shortcut{33, "/usr/bin/gnome-text-editor", ""}));
        // The file is written as UTF-16 with no line end, the same bytes that test::utf16 builds.
        QCOMPARE(root.readBytes(QStringLiteral("Notes.lnk")),
                 test::utf16("33#\"/usr/bin/gnome-text-editor\""));
        QCOMPARE(readShortcutFile(path), std::optional(Shortcut{33, "/usr/bin/gnome-text-editor", ""}));
        // A file saved by hand in UTF-8 with a trailing line feed is read as well.
        QVERIFY(root.writeBytes(QStringLiteral("hand.lnk"), "33#\"/home/u/Caf\xc3\xa9\"\n"));
        QCOMPARE(readShortcutFile(root.filePath(QStringLiteral("hand.lnk")))->target,
                 QString::fromUtf8("/home/u/Caf\xc3\xa9"));
        QVERIFY(!readShortcutFile(root.filePath(QStringLiteral("missing.lnk"))));
        QVERIFY(isShortcutPath(u"a.lnk"));
        // The extension check is case-sensitive.
        QVERIFY(!isShortcutPath(u"a.LNK"));
    }

    void desktopEntry()
    {
        // Only the [Desktop Entry] group is used: the Exec in the action group does not replace
        // the main one, and Name[de] does not replace Name.
        const auto entry =
            parseDesktopEntry(u"# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\n"
                              u"Name[de]=Texteditor\nIcon=org.gnome.TextEditor\n"
                              u"Exec=gnome-text-editor %U\nCategories=Utility;TextEditor;\n"
                              u"[Desktop Action new-window]\nExec=other\n",
                              QStringLiteral("/usr/share/applications/x.desktop"));
        QVERIFY(entry);
        QCOMPARE(entry->name, QStringLiteral("Text Editor"));
        QCOMPARE(entry->exec, QStringLiteral("gnome-text-editor %U"));
        // Categories is split on semicolons, and the empty item after the final one is dropped.
        QCOMPARE(entry->categories, (QStringList{"Utility", "TextEditor"}));
        QVERIFY(entry->isApplication());
        // Input without the group, or a group holding only a Name, gives no entry.
        QVERIFY(!parseDesktopEntry(u"[Other]\nType=Application\n"));
        QVERIFY(!parseDesktopEntry(u"[Desktop Entry]\nName=x\n"));
    }

    void exec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<std::optional<QStringList>>("argv");
        const QString tail = "\nName=Ed\nIcon=ed\n";
        // %F expands to every file, each as its own argument, so /b c keeps its space.
        QTest::newRow("files") << "ed %F" << false << std::optional(QStringList{"ed", "/a", "/b c"});
        // %f inside a word uses only the first file.
        QTest::newRow("first file") << "ed --open=%f" << false
                                    << std::optional(QStringList{"ed", "--open=/a"});
        QTest::newRow("no files for %U") << "ed %U" << false << std::optional(QStringList{"ed"});
        // %i becomes --icon followed by the Icon value, %c becomes the Name, and %% becomes one
        // percent sign.
        QTest::newRow("icon name and percent")
            << "ed %i %c 100%%" << false << std::optional(QStringList{"ed", "--icon", "ed", "Ed", "100%"});
        // The doubled backslashes of the file format are undone first, then the quoting escapes
        // apply, which leaves one argument: echo "hi" $HOME.
        QTest::newRow("quoted with escapes") << "sh -c \"echo \\\\\"hi\\\\\" \\\\$HOME\"" << false
                                             << std::optional(QStringList{"sh", "-c", "echo \"hi\" $HOME"});
        // \s stands for a space, which splits the text into two arguments.
        QTest::newRow("string escape") << "ed\\sx" << false << std::optional(QStringList{"ed", "x"});
        QTest::newRow("deprecated codes dropped") << "ed %d %m" << false << std::optional(QStringList{"ed"});
        // Semicolons and pipes are not interpreted and stay inside one argument.
        QTest::newRow("shell characters stay literal")
            << "ed a;b|c" << false << std::optional(QStringList{"ed", "a;b|c"});
        // Terminal=true puts x-terminal-emulator -e in front of the command.
        QTest::newRow("terminal") << "htop" << true
                                  << std::optional(QStringList{"x-terminal-emulator", "-e", "htop"});
        // An unterminated quote, an unknown field code, or a field code where the program should
        // be each give no argument list.
        QTest::newRow("unterminated quote") << "ed \"a" << false << std::optional<QStringList>();
        QTest::newRow("unknown code") << "ed %z" << false << std::optional<QStringList>();
        QTest::newRow("only a code") << "%f" << false << std::optional<QStringList>();
    }

    void exec()
    {
        QFETCH(QString, exec);
        QFETCH(bool, terminal);
        QFETCH(std::optional<QStringList>, argv);
        auto entry =
            parseDesktopEntry(QStringLiteral("[Desktop Entry]\nType=Application\nName=Ed\nIcon=ed\nExec=") +
                              exec + (terminal ? QStringLiteral("\nTerminal=true") : QString()));
        QVERIFY(entry);
        // The files passed depend on the row tag: two for the files row, none for the %U row, and
        // one otherwise.
        const QStringList files =
            QTest::currentDataTag() == QByteArray("files") ? QStringList{"/a", "/b c"} : QStringList{"/a"};
        const QStringList none;
        const bool noFiles = QTest::currentDataTag() == QByteArray("no files for %U");
        QCOMPARE(execArguments(*entry, noFiles ? none : files), argv);
    }
};

KYR_TEST_MAIN_CORE(ShortcutsTest)
#include "tst_shortcuts.moc"
