#pragma once
// A file's bytes as they are on disk, and a file written with given bytes,
// for the tests of the file writers and readers.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// "<unreadable>" when the file cannot be opened, so a missing file never
// passes for an empty one.
inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}
