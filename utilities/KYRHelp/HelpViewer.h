#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kyr::utilities {

// A help text full screen, to read only: no caret, no typing; OK closes.
class HelpViewer : public QDialog
{
    Q_OBJECT

public:
    explicit HelpViewer(const QString &text, QWidget *parent = nullptr);

    QPlainTextEdit *textView() const { return m_text; }

private:
    QPlainTextEdit *m_text = nullptr;
};

// The help file's path from the command line: all arguments joined by blanks, since the whole command
// line names one file ("Settings - Tab 1.txt" may arrive as several arguments).
QString helpPathFromArguments(const QStringList &arguments);

// The file to show for a path as callers write it: "%s" stands for the data root and "\" for "/" when
// the path as given names nothing; a help text of the data root that has not been copied there yet is
// read from the shipped data.
QString resolveHelpPath(const QString &path, const QString &dataRoot, const QString &shippedData);

// The program: shows the file, or ends at once when it cannot be read. Returns the exit code.
int runHelpViewer(int argc, char **argv);

} // namespace kyr::utilities
