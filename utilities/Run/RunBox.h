#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kyr::utilities {

// The small "Run" box: a program, document or shortcut and its parameters. OK starts it and closes the
// box; when the start fails the user is told and the box stays open with the text as typed.
class RunBox : public QDialog
{
    Q_OBJECT

public:
    explicit RunBox(QWidget *parent = nullptr);

    QLineEdit *executeField() const { return m_execute; }
    QLineEdit *parametersField() const { return m_parameters; }

    // Starts what the fields say; false when nothing was started (empty field or a failed start).
    bool submit();
    // Lets the user pick a program; a cancelled pick empties the field.
    void browse();

private:
    QLineEdit *m_execute = nullptr;
    QLineEdit *m_parameters = nullptr;
    QPushButton *m_browse = nullptr;
    int m_scale = 1;
};

} // namespace kyr::utilities
