#pragma once

// The start of the desktop program, in its order: the database is located
// (asked for, or the program ends) and opened; the main window is created
// hidden; the start screen, centred on it, is shown; once the start screen
// has been painted, the main window reads its paper list.
void StartExamSystem();
