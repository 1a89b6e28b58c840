#pragma once

#include <QString>

// The settings file UserDefault.ini, section UserDefault, and the product's
// branding texts.
//
// Where the settings file lies. A copy of the program in a folder that it
// may write keeps UserDefault.ini (and Data.mdb, modFiles.h) in that folder.
// An installed program keeps them per user instead: the settings in
// $XDG_CONFIG_HOME/examsys/UserDefault.ini (~/.config/... when unset), read
// over the school's /etc/examsys/UserDefault.ini, which it never writes.
// A program counts as installed when its folder is not writable, or when
// the package's helper folder (../libexec/examsys) lies beside it: the
// administrator may write /usr/bin, but the package's files are not for
// settings.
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

// True when the settings file and the default database lie in AppFolder
// (a copy run from a folder of its own); false for an installed program.
bool KeepsFilesInAppFolder();
// The folder of the package's helper programs for a program installed in
// programFolder: programFolder/../libexec/examsys/.
QString HelperProgramFolder(const QString& programFolder);

// Full path of the settings file that the program writes: in AppFolder, or
// the user's own file for an installed program.
QString SettingsFilePath();
// The school-wide settings file of an installed program, read only.
QString SchoolSettingsFilePath();
// Makes SchoolSettingsFilePath return another file: used by tests. An empty
// path restores /etc/examsys/UserDefault.ini.
void SetSchoolSettingsFilePath(const QString& path);

// The value under key, or empty text when the file, section or key is
// missing. For an installed program, the user's own non-empty value wins;
// a key the user's file lacks, or holds empty, is read from the school's
// file.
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
