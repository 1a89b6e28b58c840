#pragma once

#include "core/modFiles.h"
#include "domain/Lookup.h"

#include <QString>
#include <QVariantList>

#include <functional>

class QComboBox;
class QPoint;
class QRect;
class QSize;
class QWidget;

// Shared routines of every window: titles, messages, required fields,
// the common set-up of a window and the list fillers.

QString AppTitle();
// Appends "-" and the application title to the caption of every window of
// the program that lacks it, shown or hidden.
void MarkFormCaptions();
// A modal message box titled with the message title; returns the button code.
int AppMsgBox(const QString& prompt, int flags);
// The first empty required box (tag "1") in the window's order gets a
// message and the focus; false then.
bool CheckRequiredFields(QWidget* window);
// Asks "您确认删除对应的信息?"; true on Yes.
bool ConfirmDelete();
// Keeps the window above the other windows, without moving or resizing it.
void SetTopMost(QWidget* window);
// The common set-up when a window loads: on top, centred on the main
// window (on the screen while there is none), caption marked, named combos
// filled. It never creates the main window.
void ConfigureForm(QWidget* window);
// Moves the window's frame to the top left that place gives for the frame's
// size: now and, for a window not shown yet, again as it is shown, by the
// frame the window manager will give it, so that it appears in its place
// (or, where that cannot be known beforehand, once its frame is known).
void PlaceWindow(QWidget* window, const std::function<QPoint(const QSize& frame)>& place);
// Puts the window's centre, its frame included, on the centre of area, sizes
// unchanged, now and once its frame is known (PlaceWindow).
void CentreWindowOn(QWidget* window, const QRect& area);
void FillClassCombo(QComboBox* combo);
void FillSchoolCombo(QComboBox* combo);
void FillCategoryCombo(QComboBox* combo);
// Opens a document of the Doc folder with its default program; a path
// outside the Doc folder, or a link in it that points outside, opens nothing
// (ResolveDocumentName). DocFolder is in core/modFiles.h.
void OpenAttachment(const QString& path);
