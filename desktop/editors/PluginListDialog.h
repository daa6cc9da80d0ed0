#pragma once

#include "desktop/editors/SlotListEntry.h"
#include "desktop/plugins/model/PluginFile.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kyr {

// The plug-ins list (see SlotListEntry.h).
class PluginListDialog : public QDialog
{
    Q_OBJECT

public:
    PluginListDialog(PluginListContext context, QWidget *parent = nullptr);

    bool hasWritten() const { return m_written; }

private:
    void selectionChanged();
    QString currentName() const;
    void properties();
    void options();

    PluginListContext m_context;
    QListWidget *m_list = nullptr;
    QPushButton *m_properties = nullptr;
    QPushButton *m_options = nullptr;
    bool m_written = false;
};

// One plug-in's properties: whether it shows, on which page, how far down, in which colour. It edits the
// record only; editPluginProperties writes it.
class PluginPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    PluginPropertiesDialog(const QString &name, const QString &themeFolder, int currentPage,
                           QWidget *parent = nullptr);

    // What OK stores: the file, or nothing when the plug-in is not to show.
    std::optional<PluginFile> result() const;

private:
    QWidget *buildPlacePage(const QString &name, const QString &themeFolder, int scale);
    QWidget *buildColorPage(int scale);
    void load(const QString &themeFolder, int currentPage);
    void shownClicked();
    void pickColor();
    void colorEdited();
    void finish();

    QString m_name;
    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_shown = nullptr;
    QComboBox *m_page = nullptr;
    QLineEdit *m_top = nullptr;
    QPushButton *m_swatch = nullptr;
    QLineEdit *m_red = nullptr;
    QLineEdit *m_green = nullptr;
    QLineEdit *m_blue = nullptr;
};

// Opens the properties of the named plug-in; on OK writes (or, unticked, deletes) its file and tells the
// desktop through context.applied. True when the file was written or deleted.
bool editPluginProperties(QWidget *owner, const PluginListContext &context, const QString &name);

} // namespace kyr
