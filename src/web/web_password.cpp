/*
 * Turns a password into a salted, self-describing hash text and later checks a typed password
 * against it. hashPassword() writes the text and parse() reads it back; verifyPassword() repeats
 * the derivation with the salt and iteration count found in the text, so older hashes keep working
 * when the Iterations constant changes. readPasswordFile() stands apart and only fetches a clear
 * password from disk.
 */
#include "web/web_password.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace webpass {

namespace {

constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
const QLatin1String Scheme("pbkdf2-sha256");

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              KeyBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString& stored, Parsed* out) {
    // Base64 has no '$', so a valid text splits into exactly four parts: scheme, iterations, salt,
    // key.
    const QStringList parts = stored.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != Scheme) return false;
    bool ok = false;
    const int n = parts[1].toInt(&ok);
    // A hash from elsewhere with a cost beyond reason would hold the program.
    if (!ok || n < 1000 || n > 10000000) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.size() < 8 || key.decoded.size() != KeyBytes) return false;
    // Written only once every part has passed, so a refused text leaves *out untouched.
    out->iterations = n;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Gathers the differences of all bytes instead of stopping at the first, so the time taken
    // does not tell how many leading bytes matched.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString hashPassword(const QString& password) {
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The array starts uninitialized; this fills all 16 bytes, which become 24 base64 characters.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, Iterations).toBase64()));
}

bool verifyPassword(const QString& password, const QString& stored) {
    Parsed p;
    if (!parse(stored, &p)) return false;
    return sameBytes(derive(password, p.salt, p.iterations), p.key);
}

bool isPasswordHash(const QString& stored) {
    Parsed p;
    return parse(stored, &p);
}

bool readPasswordFile(const QString& path, QString* password, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists()) return fail(QStringLiteral("the password file %1 does not exist").arg(path));
    if (!info.isFile()) return fail(QStringLiteral("the password file %1 is no regular file").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the password file %1: %2").arg(path, f.errorString()));
    // Reads at most 4096 bytes. Only line ends are cut off below, so spaces around the password
    // count as part of it.
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return fail(QStringLiteral("the password file %1 holds no password on its first line").arg(path));
    *password = QString::fromUtf8(line);
    return true;
}

}  // namespace webpass
