#pragma once

#include <QStringList>

// examdb document PATH PAPER OUT.docx [--doc FOLDER]: writes the paper's
// document without any window, inserting the question documents from the
// Doc folder beside the database unless --doc names another folder. Prints
// the written path; a failure is printed and gives a non-zero exit status.
int DocumentCommand(const QStringList& arguments);
