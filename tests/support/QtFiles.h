#pragma once

// Whole files and scratch folders for the Qt tests.

#include <QByteArray>
#include <QString>

// The whole file, or nothing if it cannot be read.
QByteArray readAll(const QString& path);

// Writes the whole file, making its folder first; a failure is recorded against the test
// that runs, and returned.
bool writeAll(const QString& path, const QByteArray& bytes);

// Empties the folder, keeping it.
void emptyFolder(const QString& path);
