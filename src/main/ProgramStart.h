#pragma once

// The start of the desktop program, in its order: the database is located
// (asked for, or the program ends) and opened; the main window is created
// hidden and reads its paper list; the start screen, centred on it, is
// shown.
void StartExamSystem();
