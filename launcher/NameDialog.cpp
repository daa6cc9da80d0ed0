/*
 * Asks for a name in a frameless modal dialog: a title strip, a line edit with the given name
 * selected, and OK and Cancel, which accept or reject. It is scaled to the screen width and
 * centred on the screen; the caller reads name() after an accepted exec().
 */
#include "launcher/NameDialog.h"

#include "common/Paths.h"
#include "launcher/DialogLook.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr {

namespace {

constexpr int BaseDialogWidth = 220;
constexpr int Margin = 6;

} // namespace

NameDialog::NameDialog(QWidget *owner, const QString &title, const QString &name)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("nameDialog"));
    setWindowTitle(title);
    setModal(true);
    const QRect screen = dialoglook::fullScreenRect();
    const int scale = dialoglook::scaleFor(screen.width());
    dialoglook::applyBase(this, scale);

    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("nameEdit"));
    // Names are capped at one character below MaxPath.
    m_edit->setMaxLength(MaxPath - 1);
    m_edit->selectAll();

    QWidget *bar = dialoglook::makeButtonBar(this, scale);
    auto *ok = new QPushButton(QStringLiteral("OK"), bar);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(Margin * scale, scale, Margin * scale, scale);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Margin * scale);
    column->addWidget(new DialogTitle(title, scale, this));
    auto *field = new QHBoxLayout;
    field->setContentsMargins(Margin * scale, 0, Margin * scale, 0);
    field->addWidget(m_edit);
    column->addLayout(field);
    column->addWidget(bar);

    // The width is 220 per scale step, capped at the screen width: scale 2 gives 440, or 400 on a
    // screen 400 wide. The height comes from the layout's size hint.
    const int width = qMin(screen.width(), BaseDialogWidth * scale);
    resize(width, sizeHint().height());
    // An empty screen rectangle leaves the dialog where the window system puts it.
    if (!screen.isEmpty())
        move(screen.center() - rect().center());
}

QString NameDialog::name() const
{
    return m_edit->text();
}

} // namespace kyr
