#pragma once

#include <QWidget>

namespace kyr {

// A thin frame around a rectangle of the screen, above every window (a full-screen editor included), that
// lets the pen through: shows where on the desktop the item being edited lies.
class PreviewFrame : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewFrame(QWidget *parent = nullptr);

    // Frames the rectangle (screen pixels): the frame lies one pixel outside it.
    void showAround(const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kyr
