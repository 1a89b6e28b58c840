#pragma once

#include <functional>

class QObject;

// Runs a step once the events queued now are handled, and, while a mouse
// button is held, not before it is released, after the release has done its
// work (a press on a button has clicked it): a modal box or a focus change
// in the middle of a press would swallow the click it was meant to be. The
// step is dropped when context is gone by then.
void RunWhenPressIsDone(QObject* context, std::function<void()> step);
