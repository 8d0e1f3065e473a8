#pragma once
// Byte streams written as in the protocol notes: "50 31 4A".
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testhex {

inline QByteArray bytes(const QString& hex) {
    QByteArray out;
    for (const QString& part : hex.split(' ', Qt::SkipEmptyParts))
        out.append(char(part.toInt(nullptr, 16)));
    return out;
}

inline QString text(const QByteArray& b) {
    QStringList parts;
    for (char c : b) parts << QString::asprintf("%02X", quint8(c));
    return parts.join(' ');
}

}  // namespace testhex
