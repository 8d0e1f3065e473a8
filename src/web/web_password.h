#pragma once
// The web page's password, kept only as a salted PBKDF2 hash: the text
// "pbkdf2-sha256$ITERATIONS$SALT$KEY" (salt and key in base64). The
// password itself is never stored, logged or shown; a hash is checked by
// deriving the key again and comparing in constant time.

#include <QString>

namespace webpass {

inline constexpr int Iterations = 60000;

// A new hash of `password` with a fresh random salt.
QString hashPassword(const QString& password);
// Whether `password` is the one `stored` was made from. A stored text that
// is no such hash never matches.
bool verifyPassword(const QString& password, const QString& stored);
// Whether `stored` has the form of a hash this program writes.
bool isPasswordHash(const QString& stored);

// The password from the first line of a file (--web-password-file), its
// line end removed; false with *error when the file cannot be read or the
// line is empty.
bool readPasswordFile(const QString& path, QString* password, QString* error);

}  // namespace webpass
