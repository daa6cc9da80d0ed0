#pragma once

#include "utilities/Tweakbox/SettingsApplets.h"

#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace kyr::utilities {

// The settings applets as icons; a tap on one opens it, OK closes the window.
class TweakboxWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TweakboxWindow(const QList<SettingsApplet> &applets, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // Opens the applet of a row; false (and the user is told) when it could not be started.
    bool openApplet(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    QList<SettingsApplet> m_applets;
    QListWidget *m_list = nullptr;
    int m_scale = 1;
};

} // namespace kyr::utilities
