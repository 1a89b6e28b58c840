#pragma once

class QLineEdit;

// Makes a line edit a password box: what is typed shows as "*", whatever the
// style's own mask character is. The box's style sheet is replaced.
void MakePasswordBox(QLineEdit* box);
