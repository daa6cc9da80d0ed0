#pragma once

#include "platform/FileIcons.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace kyr::filebrowser {

// The full-screen "File Browser": the Type box, the editable Name box, the file list and the bar with
// OK, up and Cancel. Accepted when the user confirms a non-empty name (chosenText()), rejected on
// Cancel, Escape, closing or minimising, and when OK finds the Name box empty.
// Its widgets carry object names ("typeBox", "nameBox", "fileList", "okButton", "upButton",
// "cancelButton") so that tests and tools can drive it wherever it was built.
class FileBrowserDialog : public QDialog
{
public:
    FileBrowserDialog(QWidget *owner, const QString &start, const QString &filter, const QString &title);

    QString chosenText() const { return m_chosen; }
    QString currentFolder() const { return m_folder; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWidgets(const QString &title);
    QWidget *buildButtonBar();
    void fillTypeBox(int kind);
    void fillNameBox(bool withDirectives);

    // Makes folder the current folder and refills the list; false (and the user told) when its path
    // does not fit a path buffer.
    bool enterFolder(const QString &folder);
    void refill();
    void openEntry(const QListWidgetItem *item);

    void chooseKind(int index);
    void chooseName(int index);
    void goUp();
    void confirm();

    int m_scale = 1;
    QString m_folder;
    QString m_filter;
    QString m_chosen;
    bool m_pressOnSelected = false;
    FileIcons m_icons;

    QComboBox *m_typeBox = nullptr;
    QComboBox *m_nameBox = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QToolButton *m_up = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace kyr::filebrowser
