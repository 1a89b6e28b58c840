#pragma once

// The start of the desktop program, in its order: the database is located
// (asked for, or the program ends) and opened; the main window is created
// hidden and reads its paper list; the start screen, centred on it, is
// shown. The main window factory must be installed first.
void StartExamSystem();
