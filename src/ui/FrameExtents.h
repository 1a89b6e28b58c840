#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame the window manager will put around a window, asked of it before
// the window is first mapped, so that the window can be placed by its real
// frame and appear where it belongs. Only X11 window managers that support
// the request answer (openbox, xfwm4, KWin and others).
class FrameExtents final
{
public:
    // The frame's width on each side of the window, made but not yet shown;
    // nothing when the program does not run on X11, the window manager does
    // not offer the request or does not answer within a short time.
    static std::optional<QMargins> ofUnmappedWindow(QWidget* window);
};
