#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

namespace kyr {

// The full-screen progress window of Package and Unpackage: a painted header with a rule below it, the
// list of progress lines and an "OK" button that stays disabled until the work ends.
class PackageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PackageWindow(const QString &header, QWidget *parent = nullptr);

    // Appends a line and shows it at once, since the work runs on this thread.
    void addLine(const QString &line);
    // Enables "OK".
    void finish();

    QStringList lines() const;
    QPushButton *okButton() const { return m_ok; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();

    QString m_header;
    QListWidget *m_list;
    QPushButton *m_ok;
};

} // namespace kyr
