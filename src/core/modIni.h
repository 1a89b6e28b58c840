#pragma once

#include <QString>

// The settings file UserDefault.ini in the application folder, section
// UserDefault, and the product's branding texts.
// The application title, appended to window captions.
QString ApplicationTitle();
// The product's display name: the title of plain message boxes.
QString DisplayName();
// The message title: the display name, "-" and the application title.
QString MessageTitle();

// The folder of the program's executable, ending in exactly one separator.
QString AppFolder();
// Makes AppFolder return another folder: used by tools that work on a
// database elsewhere and by tests that run in a temporary folder. An empty
// folder restores the executable's folder.
void SetAppFolder(const QString& folder);

// Full path of the settings file.
QString SettingsFilePath();

// The value under key, or empty text when the file, section or key is missing.
QString ReadIniValue(const QString& key);
// As above; when nothing is stored under key, stores defaultValue first.
QString ReadIniValue(const QString& key, const QString& defaultValue);
// Stores value under key, creating file and section when missing. A write
// that cannot be done leaves the file as it was and is not reported.
void WriteIniValue(const QString& key, const QString& value);

// For a process that only reads (a tool's command that reads the database):
// from now on the settings file is read and never written, and a default is
// returned without being stored.
void KeepSettingsFileUnchanged();
