#pragma once

#include <QDialog>

class QLineEdit;

namespace kyr {

// Asks for one name ("New Folder", "Rename"), centred on the screen, with OK and Cancel.
class NameDialog : public QDialog
{
public:
    NameDialog(QWidget *owner, const QString &title, const QString &name);
    QString name() const;

private:
    QLineEdit *m_edit = nullptr;
};

} // namespace kyr
