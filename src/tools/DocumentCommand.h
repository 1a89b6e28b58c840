#pragma once

#include <QStringList>

// examdb document PATH PAPER OUT.docx|OUT.pdf [--answers] [--doc FOLDER]:
// writes the paper's document, or with --answers its answer key, without
// any window, inserting the documents from the Doc folder beside the
// database unless --doc names another folder. An output named .pdf is
// converted by LibreOffice. Prints the written path; a failure is printed
// and gives a non-zero exit status.
int DocumentCommand(const QStringList& arguments);
