#pragma once

#include <QString>
#include <QWidget>

class QDialog;

namespace kyr::events {

// The event editor's look, in one place: full-screen dialogs under a painted title.

// Sizes are given for a 240-pixel-wide screen; wider screens multiply them.
int editorScale();

// Places a dialog over the shell's work area (below the panels at the top), frameless.
void placeFullScreen(QDialog *dialog);

// The title in dark blue, 15 pixels high at weight 600, at (left, 6), with a one-pixel rule of the same
// colour at row 25 from ruleLeft to ruleRight (to the right edge when ruleRight is 0).
class TitleStrip : public QWidget
{
public:
    TitleStrip(const QString &title, int left, int ruleLeft, int ruleRight, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    int m_left;
    int m_ruleLeft;
    int m_ruleRight;
    int m_scale;
};

} // namespace kyr::events
