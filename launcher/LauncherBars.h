#pragma once

#include <QString>
#include <QWidget>

class QFontMetrics;

namespace kyr {

struct LauncherLook;

// The top bar: its picture stretched to the width, and the tab with the current folder's path on it.
class LauncherTopBar : public QWidget
{
    Q_OBJECT

public:
    explicit LauncherTopBar(QWidget *parent = nullptr);
    void setLook(const LauncherLook *look);
    void setText(const QString &text);
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const LauncherLook *m_look = nullptr;
    QString m_text;
};

// The bottom bar: its picture and the free space of the current folder's volume.
class LauncherBottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit LauncherBottomBar(QWidget *parent = nullptr);
    void setLook(const LauncherLook *look);
    void setText(const QString &text);
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const LauncherLook *m_look = nullptr;
    QString m_text;
};

// A path that fits width: its leading characters dropped one by one and "..." put in front.
QString fittedTabText(const QString &text, const QFontMetrics &metrics, int width);

} // namespace kyr
