/*
 * Shows a full-screen dialog with a title strip, a scrolled font-and-colour editor and an
 * OK/Cancel bar, filled from the page's default font fields; fields() reads the editor back.
 * editPageFont runs it modally on the model's layout and current page, applies the result to the
 * layout and saves it. The loaded fields are kept only to give font() the weight that was loaded.
 */
#include "desktop/editors/PageFontDialog.h"

#include "desktop/editors/ConfigureTexts.h"
#include "desktop/editors/FontColorFields.h"
#include "desktop/model/DesktopModel.h"
#include "library/widgets/DialogLook.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kyr {

using paneldialog::PageFontFields;

PageFontDialog::PageFontDialog(const PageFontFields &fields, int page, QWidget *parent)
    : QDialog(parent), m_loaded(fields)
{
    // The returned scale multiplies every size handed to the title strip, the editor and the
    // button bar below.
    const int scale = dialoglook::makeFullScreen(*this);
    const QString title =
        paneldialog::titleWithPage(editorText(texts::PageFontTitle, "Default Font: Page %d"), page);
    setWindowTitle(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleStrip(title, scale, TitleStrip::Kind::Program, this));
    m_fontColor = new FontColorFields(editorText(texts::FontAttributes, "Font Attributes:"),
                                      editorText(texts::Color, "Color"), scale);
    column->addWidget(dialoglook::scrolling(m_fontColor, this), 1);

    auto *bar = new ButtonBar(scale, this);
    connect(bar->addButton(editorText(texts::Ok, "OK"), QStringLiteral("ok")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(bar->addButton(editorText(texts::Cancel, "Cancel"), QStringLiteral("cancel"), true),
            &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(bar);

    m_fontColor->setFont(fields.font);
    m_fontColor->setColor(fields.color);
}

PageFontFields PageFontDialog::fields() const
{
    return {m_fontColor->color(), m_fontColor->font(m_loaded.font.weight)};
}

bool editPageFont(QWidget *owner, DesktopModel &model)
{
    // Cancel returns before the layout is touched; only OK reaches the apply and the save below.
    PageFontDialog dialog(paneldialog::pageFontFields(model.layout()), model.page(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paneldialog::applyPageFontFields(model.layout(), dialog.fields());
    // A failed write is reported through the model; the page shows the new settings all the same.
    (void)model.saveLayout();
    return true;
}

} // namespace kyr
