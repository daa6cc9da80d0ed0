/*
 * RunBox is a dialog with an Execute field, a Parameters field and a browse button. The browse
 * button fills Execute from a file-browser picker filtered to *.exe. OK calls submit, which builds
 * a RunRequest from both fields and the data root and starts it through the launcher; the dialog
 * closes only when submit returns true. Cancel rejects the dialog. On a non-empty screen the box
 * spans the screen width less the margins and sits near the top.
 */
#include "utilities/Run/RunBox.h"

#include "common/Paths.h"
#include "filebrowser/FileBrowserClient.h"
#include "platform/AskService.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "utilities/Run/RunCommand.h"
#include "utilities/UtilityLook.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr::utilities {

Q_LOGGING_CATEGORY(lcRun, "kyr.run")

namespace {

const QString Title = QStringLiteral("Run");
constexpr char ProgramFilter[] = "*.exe";
constexpr char PickerTitle[] = "Open";
constexpr int Margin = 4;
constexpr int Spacing = 3;
constexpr int BoxTop = 24;
constexpr int BrowseWidth = 28;

} // namespace

RunBox::RunBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_scale(lookScale())
{
    setObjectName(QStringLiteral("RunBox"));
    setWindowTitle(Title);
    applyLook(this, m_scale);

    m_execute = new QLineEdit(this);
    m_execute->setObjectName(QStringLiteral("executeField"));
    m_execute->setMaxLength(MaxPath - 1);
    m_parameters = new QLineEdit(this);
    m_parameters->setObjectName(QStringLiteral("parametersField"));
    m_parameters->setMaxLength(MaxPath - 1);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    // The browse and Cancel buttons are kept from auto-default so that Enter always presses OK,
    // the default button.
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(BrowseWidth * m_scale);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(Margin * m_scale, Spacing * m_scale, Margin * m_scale, Spacing * m_scale);
    fields->setSpacing(Spacing * m_scale);
    fields->addWidget(new QLabel(QStringLiteral("Execute:"), this), 0, 0);
    fields->addWidget(m_execute, 0, 1);
    fields->addWidget(m_browse, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Parameters:"), this), 1, 0);
    // The Parameters field spans two columns so it lines up under both the Execute field and the
    // browse button.
    fields->addWidget(m_parameters, 1, 1, 1, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);

    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(m_scale);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(m_scale, m_scale, m_scale, m_scale);
    column->setSpacing(0);
    column->addWidget(makeTitleStrip(Title, m_scale, frame));
    column->addLayout(fields);
    column->addWidget(makeButtonBar({ok}, {cancel}, m_scale, frame));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // A lambda is used so that a failed submit leaves the dialog open for the user to correct the
    // entry.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (submit())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &RunBox::browse);

    const QRect screen = fullScreenRect();
    if (!screen.isEmpty()) {
        // The box is the screen width minus one margin on each side. For example, a 240-wide
        // screen at scale 1 gives a width of 232, placed 4 in from the left and 24 down; at scale
        // 2 on a 480-wide screen it gives 464, placed 8 in and 48 down. The height comes from
        // sizeHint.
        const int width = screen.width() - 2 * Margin * m_scale;
        resize(width, sizeHint().height());
        move(screen.left() + Margin * m_scale, screen.top() + BoxTop * m_scale);
    }
}

bool RunBox::submit()
{
    const RunRequest request = runRequest(m_execute->text(), m_parameters->text(), dataRoot());
    // An empty target returns false with no message, so OK does nothing and the dialog stays open.
    if (request.target.isEmpty())
        return false;
    if (launcher().start(request.target, request.arguments))
        return true;
    qCWarning(lcRun) << "could not start" << request.target;
    askService().tell(
        this, Title,
        QStringLiteral("\"%1\" could not be started. Check the name and try again.").arg(request.target),
        AskIcon::Error);
    // Focus returns to the Execute field so the name can be edited at once.
    m_execute->setFocus();
    return false;
}

void RunBox::browse()
{
    QString path;
    const bool chosen =
        chooseWithFileBrowser(this, path, QLatin1String(ProgramFilter), QLatin1String(PickerTitle));
    // A cancelled pick clears the Execute field rather than keeping its old text.
    m_execute->setText(chosen ? path : QString());
    m_execute->setFocus();
}

} // namespace kyr::utilities
