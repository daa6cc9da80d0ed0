/*
 * Builds and reads back the property dialog of one bar element: four coordinate fields and a
 * Disable box on one tab, an ActionPanel on the other. When a picture size is supplied, the last
 * two fields hold its width and height read-only and the stored rectangle is built from left and
 * top; otherwise the typed edges go through orderedRect. The bar's preview window shows the stored
 * rectangle as the dialog opens, the preview button toggles it from the typed values, and done
 * hides it on every way out.
 */
#include "taskbar/dialogs/ElementDialog.h"

#include "library/widgets/DialogLook.h"
#include "taskbar/dialogs/DialogParts.h"
#include "taskbar/model/TaskbarElements.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr {

namespace {

struct ElementTitle
{
    TaskbarElement element;
    int text;
    const char *english;
};

// Each element's language text number and English fallback for its title; an element not listed
// here gets an empty title from title().
constexpr ElementTitle ElementTitles[] = {
    {TaskbarElement::Clipboard, 601, "Clipboard"},      {TaskbarElement::Close, 602, "Close Button"},
    {TaskbarElement::Minimize, 603, "Minimize Button"}, {TaskbarElement::Network, 604, "Network"},
    {TaskbarElement::Start, 605, "Start Button"},       {TaskbarElement::Taskman, 606, "Task Manager"},
    {TaskbarElement::Todaybar, 607, "Today Bar"},       {TaskbarElement::Volume, 608, "Volume"},
    {TaskbarElement::Wireless, 609, "Wireless"},        {TaskbarElement::Custom1, 610, "Custom Button 1"},
    {TaskbarElement::Custom2, 611, "Custom Button 2"},  {TaskbarElement::Custom3, 612, "Custom Button 3"},
    {TaskbarElement::Custom4, 613, "Custom Button 4"},  {TaskbarElement::Custom5, 614, "Custom Button 5"},
};

} // namespace

QString ElementDialog::title(TaskbarElement element)
{
    for (const ElementTitle &entry : ElementTitles)
        if (entry.element == element)
            return dialogText(entry.text, entry.english);
    return {};
}

ElementDialog::ElementDialog(const Setup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_preview(setup.preview)
{
    setObjectName(QStringLiteral("elementDialog"));
    DialogFrame frame = makeDialogFrame(*this, title(setup.element), true);
    const int scale = frame.scale;

    const TaskbarRect &r = setup.rect;
    const bool picture = setup.pictureSize.has_value();
    m_left = makeNumberEdit(r.left, scale, QStringLiteral("left"), this);
    m_top = makeNumberEdit(r.top, scale, QStringLiteral("top"), this);
    m_right =
        makeNumberEdit(picture ? setup.pictureSize->width() : r.right, scale, QStringLiteral("right"), this);
    m_bottom = makeNumberEdit(picture ? setup.pictureSize->height() : r.bottom, scale,
                              QStringLiteral("bottom"), this);
    // With a picture, the width and height come from the picture itself, so these two fields are
    // read-only while left and top stay editable.
    m_right->setReadOnly(picture);
    m_bottom->setReadOnly(picture);
    m_disable = new QCheckBox(QStringLiteral("Disable"), this);
    m_disable->setObjectName(QStringLiteral("disable"));
    m_disable->setMinimumHeight(dialoglook::TouchTarget * scale);

    QVBoxLayout *coordinates = frame.addTab(dialogText(401, "Coordinates"));
    coordinates->addWidget(new QLabel(QStringLiteral("Coordinates:"), this));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Left"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Top"), this), 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_top, 1, 1);
    grid->addWidget(new QLabel(picture ? dialogText(68, "Width") : QStringLiteral("Right"), this), 2, 0);
    grid->addWidget(new QLabel(picture ? dialogText(69, "Height") : QStringLiteral("Bottom"), this), 2, 1);
    grid->addWidget(m_right, 3, 0);
    grid->addWidget(m_bottom, 3, 1);
    grid->setColumnStretch(2, 1);
    coordinates->addLayout(grid);
    coordinates->addWidget(m_disable);
    coordinates->addStretch(1);

    const bool custom = customIndex(setup.element).has_value();
    m_action = new ActionPanel(actionTargets(!custom, true), scale, this);
    QVBoxLayout *actionTab = frame.addTab(dialogText(402, "Action"));
    actionTab->addWidget(m_action);
    actionTab->addStretch(1);
    m_action->setChoice(setup.action);

    // Connected before the initial setChecked below so that a stored right edge of 0 fires toggled
    // and disables the fields; otherwise the box stays unchecked, no signal fires and the fields
    // keep their default enabled state.
    connect(m_disable, &QCheckBox::toggled, this, &ElementDialog::setDisabled);
    connect(frame.preview, &QPushButton::clicked, this, &ElementDialog::togglePreview);
    m_disable->setChecked(r.right == 0);
    // The preview opens on the stored rectangle rather than the typed fields, and only for an
    // element that is not disabled.
    if (r.right != 0)
        m_preview.show(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
}

void ElementDialog::setDisabled(bool disabled)
{
    for (QLineEdit *edit : {m_left, m_top, m_right, m_bottom})
        edit->setEnabled(!disabled);
    m_action->setFieldsEnabled(!disabled);
}

TaskbarRect ElementDialog::rect() const
{
    if (m_disable->isChecked())
        return {};
    // Example with a 24 by 26 picture: left 10 and top 0 give {10, 0, 34, 26}.
    TaskbarRect typed{numberOf(m_left), numberOf(m_top), numberOf(m_right), numberOf(m_bottom)};
    if (m_setup.pictureSize)
        return {typed.left, typed.top, typed.left + typed.right, typed.top + typed.bottom};
    return orderedRect(typed, m_setup.barHeight, m_setup.screenWidth);
}

std::optional<ActionChoice> ElementDialog::action() const
{
    if (m_disable->isChecked())
        return std::nullopt;
    return m_action->choice();
}

void ElementDialog::togglePreview()
{
    // Built from the typed fields the same way rect() builds them for an enabled element, so the
    // preview follows what is currently typed.
    TaskbarRect typed{numberOf(m_left), numberOf(m_top), numberOf(m_right), numberOf(m_bottom)};
    const TaskbarRect r = m_setup.pictureSize ? TaskbarRect{typed.left, typed.top, typed.left + typed.right,
                                                            typed.top + typed.bottom}
                                              : orderedRect(typed, m_setup.barHeight, m_setup.screenWidth);
    m_preview.toggle(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
}

void ElementDialog::done(int result)
{
    // Hidden before the base class ends the dialog, so OK, Cancel and the minimize path below all
    // remove the preview.
    m_preview.hide();
    QDialog::done(result);
}

void ElementDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Minimizing cancels the dialog, which goes through done and so also hides the preview.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        reject();
}

} // namespace kyr
