#pragma once

#include <QStringList>

// examdb document PATH PAPER OUT.docx|OUT.pdf [--answers] [--variant X] [--doc FOLDER]:
// writes the paper's document, or with --answers its answer key, without
// any window, inserting the documents from the Doc folder beside the
// database unless --doc names another folder. An output named .pdf is
// converted by LibreOffice. --variant X writes the paper's variant X (A, B,
// ..., as examdb set-variants gave it; its key with the letters its options
// are shown under). Prints the written path; a failure is printed
// and gives a non-zero exit status.
int DocumentCommand(const QStringList& arguments);
