/*
 * runHelpViewer joins the command-line arguments into one path, resolves it against the data root
 * and the shipped data folder, reads it with readHelpText, and shows it in a HelpViewer. When no
 * text can be read it exits with 1 and shows nothing. HelpViewer stacks a title strip, the
 * read-only text indented by TextLeft times the look scale, and an OK bar, and it covers
 * fullScreenRect when that is not empty.
 */
#include "utilities/KYRHelp/HelpViewer.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "platform/Folders.h"
#include "utilities/KYRHelp/HelpText.h"
#include "utilities/UtilityLook.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr::utilities {

Q_LOGGING_CATEGORY(lcHelp, "kyr.help")

namespace {

const QString Title = QStringLiteral("KYR Help");
constexpr int TextLeft = 4;

} // namespace

HelpViewer::HelpViewer(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(Title);
    const int scale = lookScale();
    applyLook(this, scale);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setReadOnly(true);
    // With no focus and no interaction there is no caret or selection, so the OK button is the
    // only thing that reacts.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setFrameStyle(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setPlainText(text);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *textRow = new QVBoxLayout;
    textRow->setContentsMargins(TextLeft * scale, 0, 0, 0);
    textRow->addWidget(m_text);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTitleStrip(Title, scale, this));
    column->addLayout(textRow, 1);
    column->addWidget(makeButtonBar({ok}, {}, scale, this));

    const QRect place = fullScreenRect();
    if (!place.isEmpty())
        setGeometry(place);
}

QString helpPathFromArguments(const QStringList &arguments)
{
    return arguments.join(u' ');
}

QString resolveHelpPath(const QString &path, const QString &dataRoot, const QString &shippedData)
{
    // A path that exists as given is used unchanged, with no substitution.
    if (QFileInfo::exists(path))
        return path;
    const QString native = toNativeSeparators(substitutePercentS(path, dataRoot));
    const QString root = withTrailingSlash(dataRoot);
    // Only a missing file inside the data root is looked up in the shipped data. Anything outside
    // the root is returned as it is.
    if (QFileInfo::exists(native) || !native.startsWith(root))
        return native;
    // The root prefix is swapped for the shipped folder. For example, with root "/d/" and native
    // "/d/Help/a.txt", the shipped path is the shipped folder followed by "Help/a.txt".
    const QString shipped = withTrailingSlash(shippedData) + native.mid(root.size());
    // When the shipped copy is missing too, the data-root path is returned, so the warning names
    // the place where the file was expected.
    return QFileInfo::exists(shipped) ? shipped : native;
}

int runHelpViewer(int argc, char **argv)
{
    QApplication app(argc, argv);
    // mid(1) drops the program name before the remaining arguments are joined.
    const QString path = resolveHelpPath(helpPathFromArguments(app.arguments().mid(1)), dataRoot(),
                                         programFolder() + QStringLiteral("data"));
    const std::optional<QString> text = readHelpText(path);
    if (!text) {
        qCWarning(lcHelp) << "no help text in" << path;
        return 1;
    }
    HelpViewer viewer(*text);
    viewer.exec();
    return 0;
}

} // namespace kyr::utilities
