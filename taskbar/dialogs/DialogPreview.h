#pragma once

#include <QRect>

#include <functional>

namespace kyr {

// How a property dialog reaches the white preview window that the bar lays over itself: the bar owns the
// window, the dialog only says which rectangle (in the bar's pixels) to show. Without a bar (a dialog
// opened on its own) both are empty and the preview shows nothing.
struct PreviewHook
{
    std::function<void(const QRect &rect)> show; // an empty rectangle hides the window
    std::function<bool()> shown;
};

// A dialog's use of the preview: a toggle as the dialog's preview button works it, and hidden again when
// the dialog ends (its destructor at the latest).
class DialogPreview
{
public:
    explicit DialogPreview(PreviewHook hook) : m_hook(std::move(hook)) {}
    ~DialogPreview() { hide(); }
    DialogPreview(const DialogPreview &) = delete;
    DialogPreview &operator=(const DialogPreview &) = delete;

    // Hidden when shown; otherwise shows the rectangle.
    void toggle(const QRect &rect)
    {
        if (!m_hook.show)
            return;
        if (m_hook.shown && m_hook.shown())
            m_hook.show(QRect());
        else
            m_hook.show(rect);
    }
    void show(const QRect &rect)
    {
        if (m_hook.show)
            m_hook.show(rect);
    }
    void hide()
    {
        if (m_hook.show)
            m_hook.show(QRect());
    }

private:
    PreviewHook m_hook;
};

} // namespace kyr
