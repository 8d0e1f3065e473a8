/*
 * Turns numbers, strings and dates into text and reads numbers back, with a fixed decimal point
 * and fixed English month names, whatever the locale. Numbers go through std::to_chars first;
 * splitScientific() cuts that text into a Decimal, and plain(), plainSingle() and format() work on
 * its digits, so format() rounds what a reader sees in decimal and not the binary value.
 * dateText() splits its pattern into tokens before it writes anything, because only the neighbours
 * of an "m" tell month from minute. The functions keep no state between calls.
 */
#include "common/numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace numtext {
namespace {

// A non-negative decimal value as significant digits and the decimal
// exponent of the first one: value = 0.d1d2d3... * 10^(exp + 1), i.e. the
// first digit has the weight 10^exp.
struct Decimal {
    std::string digits;  // no leading zeros unless the value is zero
    int exp = 0;
};

// Splits the scientific text of std::to_chars ("1.2345e+02") into digits
// and exponent.
Decimal splitScientific(const char* first, const char* last) {
    // The text "1.2345e+02" gives the digits 12345 and exp 2; the point is dropped because exp
    // alone places it.
    Decimal d;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    }
    if (p != last) {
        ++p;  // 'e'
        int e = 0;
        // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
        std::from_chars(*p == '+' ? p + 1 : p, last, e);
        d.exp = e;
    }
    return d;
}

// One digit always stays, so zero remains "0". exp needs no change, as it belongs to the first
// digit.
void stripTrailingZeros(Decimal& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// Shortest digits that give back the same value, at most maxDigits of
// them; when more would be needed, the value rounded to maxDigits.
template <typename T>
Decimal shortestDigits(T v, int maxDigits) {
    // Room enough for a point, an exponent and the at most 17 digits a double needs, so the
    // result's error code is not looked at.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    Decimal d = splitScientific(buf, r.ptr);
    if (int(d.digits.size()) > maxDigits) {
        // The precision counts digits after the point, hence one less. The sum 0.1 + 0.2 needs 17
        // digits; rounded to 15 it is 3.00000000000000e-01, and stripping leaves the single digit
        // 3. The rounding starts again from v, so nothing is rounded twice.
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, maxDigits - 1);
        d = splitScientific(buf, r.ptr);
    }
    stripTrailingZeros(d);
    return d;
}

// The leading space stands where a minus would. format() asks for none, as its pattern decides the
// spacing.
QString nonFinite(double v, bool leadingSpace) {
    if (std::isnan(v)) return leadingSpace ? QStringLiteral(" NaN") : QStringLiteral("NaN");
    if (v < 0) return QStringLiteral("-Inf");
    return leadingSpace ? QStringLiteral(" Inf") : QStringLiteral("Inf");
}

// The general number text from the digits of |v|.
QString plainFromDigits(bool negative, const Decimal& d, int precision) {
    std::string out;
    // A positive number starts with a space in place of the sign.
    out.push_back(negative ? '-' : ' ');
    if (d.digits == "0") {
        out.push_back('0');
        return QString::fromLatin1(out.data(), qsizetype(out.size()));
    }
    // With precision 15, 1e15 becomes 1E+15 and 0.00001 becomes 1E-05, while 0.0001 (exp -4) is
    // still written out as .0001.
    if (d.exp < -4 || d.exp >= precision) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        out.push_back('E');
        out.push_back(d.exp < 0 ? '-' : '+');
        std::string e = std::to_string(std::abs(d.exp));
        if (e.size() < 2) e.insert(0, 1, '0');
        out += e;
    } else if (d.exp >= 0) {
        // The digits 15 with exp 2 have three integer places and are filled up to 150; 125 with
        // exp 1 has two and becomes 12.5.
        const size_t intLen = size_t(d.exp) + 1;
        if (d.digits.size() <= intLen) {
            out += d.digits;
            out.append(intLen - d.digits.size(), '0');
        } else {
            out.append(d.digits, 0, intLen);
            out.push_back('.');
            out.append(d.digits, intLen);
        }
    } else {
        // No zero is written before the point: 0.05 has exp -2, which puts one zero after the
        // point and gives .05.
        out.push_back('.');
        out.append(size_t(-d.exp - 1), '0');
        out += d.digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// round(|v| * 10^decimals) as a digit string, halves away from zero,
// computed on the 15-significant-digit decimal text of |v|.
std::string scaledDigits(double absV, int decimals) {
    // Precision 14 means 15 significant digits. The double nearest 2.675 lies slightly below it,
    // but its 15-digit text is 2.67500000000000, so two decimals give 268 and not 267.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, absV, std::chars_format::scientific, 14);
    const Decimal d = splitScientific(buf, r.ptr);
    // Digit i has the weight 10^(exp - i); the last kept one has 10^-decimals.
    const long keepLast = long(d.exp) + decimals;
    std::string n;
    bool roundUp = false;
    if (keepLast >= 0) {
        const size_t keep = size_t(keepLast) + 1;
        if (keep >= d.digits.size()) {
            n = d.digits;
            // Places beyond the 15 known digits are filled with zeros.
            n.append(keep - d.digits.size(), '0');
        } else {
            n = d.digits.substr(0, keep);
            roundUp = d.digits[keep] >= '5';
        }
    } else {
        // The whole value lies right of the last kept place. Only when its first digit comes
        // directly after that place can it round up: with one decimal 0.05 gives 1 (0.1), while
        // 0.004 gives 0.
        n = "0";
        roundUp = keepLast == -1 && d.digits[0] >= '5';
    }
    if (roundUp) {
        // Carries the one leftwards through nines. 9.99 with one decimal keeps 99, turns to 00 and
        // gets a 1 in front: 100, read as 10.0.
        int i = int(n.size()) - 1;
        for (; i >= 0; --i) {
            if (n[size_t(i)] == '9') {
                n[size_t(i)] = '0';
            } else {
                ++n[size_t(i)];
                break;
            }
        }
        if (i < 0) n.insert(0, 1, '1');
    }
    return n;
}

bool isDigitPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

}  // namespace

QString plain(double v) {
    if (!std::isfinite(v)) return nonFinite(v, true);
    // Catches minus zero as well, which therefore shows no sign.
    if (v == 0) return QStringLiteral(" 0");
    return plainFromDigits(v < 0, shortestDigits(std::fabs(v), 15), 15);
}

QString plainSingle(float v) {
    if (!std::isfinite(v)) return nonFinite(double(v), true);
    if (v == 0) return QStringLiteral(" 0");
    return plainFromDigits(v < 0, shortestDigits(std::fabs(v), 7), 7);
}

// Rounds |v| to as many decimals as the pattern has places, cuts the digits into an integer and a
// decimal string, then walks the pattern, putting digits in for placeholders and copying other
// characters. 7.256 with "000.0#" is rounded to 726, cut into 7 and 26, padded to 007 and written
// as 007.26.
QString format(double v, QStringView pattern) {
    // The pattern's shape: the first '.' is the decimal point; '0' and '#'
    // before it are integer places, after it decimal places.
    qsizetype pointPos = pattern.indexOf(u'.');
    int intPlaces = 0, decPlaces = 0, firstZero = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (!isDigitPlaceholder(pattern[i])) continue;
        if (pointPos < 0 || i < pointPos) {
            // From the first '0' on, each integer place must show a digit. "#00" has firstZero 1
            // and three places, so at least two digits are written and 5 becomes 05.
            if (pattern[i] == u'0' && firstZero < 0) firstZero = intPlaces;
            ++intPlaces;
        } else {
            ++decPlaces;
        }
    }

    QString intDigits, decDigits;
    bool negative = false;
    bool finite = std::isfinite(v);
    if (finite) {
        std::string n = scaledDigits(std::fabs(v), decPlaces);
        // Guarantees a digit in front of the decimals, so the split below cannot fall before the
        // start. 0.05 with two decimals arrives as 5 and becomes 005, cut into 0 and 05.
        if (int(n.size()) < decPlaces + 1) n.insert(0, size_t(decPlaces + 1) - n.size(), '0');
        const size_t split = n.size() - size_t(decPlaces);
        std::string ip = n.substr(0, split);
        const size_t nz = ip.find_first_not_of('0');
        // A value below 1 is left with no integer digits; the padding to minInt brings back only
        // the zeros the pattern demands.
        ip = nz == std::string::npos ? std::string() : ip.substr(nz);
        const std::string dp = n.substr(split);
        // A value that rounds to zero loses its sign: -0.004 with two decimals shows no minus.
        negative = v < 0 && (n.find_first_not_of('0') != std::string::npos);
        const int minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
        if (int(ip.size()) < minInt) ip.insert(0, size_t(minInt) - ip.size(), '0');
        intDigits = QString::fromLatin1(ip.data(), qsizetype(ip.size()));
        decDigits = QString::fromLatin1(dp.data(), qsizetype(dp.size()));
    } else {
        intDigits = nonFinite(v, false);
        negative = false;  // the text carries its own sign
    }

    // Decimal '#' places drop trailing zeros.
    int decWritten = finite ? decPlaces : 0;
    if (finite) {
        QString decKinds;
        for (qsizetype i = pointPos + 1; pointPos >= 0 && i < pattern.size(); ++i)
            if (isDigitPlaceholder(pattern[i])) decKinds += pattern[i];
        // Stops at the first '0' place or nonzero digit from the right: 1.5 with "0.0##" keeps one
        // decimal and gives 1.5.
        while (decWritten > 0 && decKinds[decWritten - 1] == u'#' && decDigits[decWritten - 1] == u'0')
            --decWritten;
    }

    QString out;
    out.reserve(pattern.size() + intDigits.size() + 2);
    // The minus waits for the first digit or the point, so literal text in front of the number
    // stays in front: -5 with "x 0" gives x -5.
    bool signPending = negative;
    auto beforeNumberText = [&] {
        if (signPending) {
            out += u'-';
            signPending = false;
        }
    };
    const int extra = int(intDigits.size()) - intPlaces;  // digits beyond the places
    bool intWritten = false;
    auto writeAllIntDigits = [&] {
        if (!intWritten && !intDigits.isEmpty()) {
            beforeNumberText();
            out += intDigits;
        }
        intWritten = true;
    };
    int intIdx = 0, decIdx = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const bool inInt = pointPos < 0 || i < pointPos;
        if (isDigitPlaceholder(c) && inInt) {
            if (!finite) {
                // Inf and NaN go whole into the first integer place; the remaining places add
                // nothing.
                writeAllIntDigits();
            } else if (intIdx == 0 && extra > 0) {
                // Digits that have no place of their own come out at the first one. 1234 with "00"
                // has two extra, so 123 is written here and 4 at the second place.
                beforeNumberText();
                out += intDigits.left(extra + 1);
            } else {
                // Aligns the digits to the right: a place left of the first digit gives a negative
                // index and writes nothing.
                const int d = intIdx - (intPlaces - int(intDigits.size()));
                if (d >= 0) {
                    beforeNumberText();
                    out += intDigits[d];
                }
            }
            ++intIdx;
            if (intIdx == intPlaces) intWritten = true;
        } else if (i == pointPos) {
            // With no integer place in the pattern the integer digits go directly before the
            // point: 12.5 with ".00" gives 12.50.
            if (intPlaces == 0) writeAllIntDigits();
            // The point goes as well when all decimals were dropped: 3 with "0.#" is 3.
            if (decWritten > 0) {
                beforeNumberText();
                out += u'.';
            }
        } else if (isDigitPlaceholder(c)) {
            if (decIdx < decWritten) out += decDigits[decIdx];
            ++decIdx;
        } else {
            out += c;
        }
    }
    // A pattern without any integer place still shows the integer digits.
    if (intPlaces == 0 && !intWritten) writeAllIntDigits();
    return out;
}

// Fills the @ places from the right. Text that is too short gets spaces in front, so "ab" with
// "@@@" gives " ab"; surplus characters go to the first place, so "abcde" with "@@-@@" gives
// "abc-de".
QString formatText(QStringView text, QStringView atPattern) {
    const qsizetype places = atPattern.count(u'@');
    const qsizetype extra = text.size() - places;  // > 0: goes to the first place
    QString out;
    out.reserve(std::max(atPattern.size(), atPattern.size() + extra));
    qsizetype placeIdx = 0;
    for (QChar c : atPattern) {
        if (c != u'@') {
            out += c;
            continue;
        }
        if (placeIdx == 0 && extra > 0) {
            out += text.left(extra + 1);
        } else {
            const qsizetype t = placeIdx - (places - text.size());
            out += t >= 0 ? text[t] : QChar(u' ');
        }
        ++placeIdx;
    }
    // A pattern without places is copied, and the text follows it.
    if (places == 0) out += text;
    return out;
}

// Reads the number at the start of the text and ignores what comes after it: "12.5 kHz" gives
// 12.5, and text without a leading number gives 0. The accepted characters are copied into s, so
// from_chars sees nothing else.
double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string s;
    while (isDigit(i)) s.push_back(char(text[i++].unicode()));
    std::string frac;
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) frac.push_back(char(text[i++].unicode()));
    }
    if (s.empty() && frac.empty()) return 0.0;
    // ".5" is handed on as 0.5, and "5." as 5.
    if (s.empty()) s = "0";
    if (!frac.empty()) s += "." + frac;
    bool positiveExp = true;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        qsizetype k = i + 1;
        std::string e = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-')) {
            positiveExp = text[k] == u'+';
            e.push_back(char(text[k++].unicode()));
        }
        if (isDigit(k)) {
            while (isDigit(k)) e.push_back(char(text[k++].unicode()));
            s += e;
        } else {
            // An "e" without digits after it is no exponent, so "5e-x" is 5; the flag goes back
            // because the minus had cleared it.
            positiveExp = true;
        }
    }
    double value = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars reports too large and too small alike and leaves value untouched, so the sign of
    // the exponent decides: 1e400 becomes infinity, 1e-400 zero.
    if (r.ec == std::errc::result_out_of_range)
        value = positiveExp ? std::numeric_limits<double>::infinity() : 0.0;
    if (value == 0) return 0.0;  // never a minus zero
    return negative ? -value : value;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3, which is
// odd, so the result is -2.
double roundHalfEven(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 4503599627370496.0)  // 2^52: already whole
        return v;
    const double lower = std::floor(v);
    const double diff = v - lower;
    double r;
    if (diff > 0.5)
        r = lower + 1;
    else if (diff < 0.5)
        r = lower;
    else
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return r + 0.0;  // turns a minus zero into zero
}

QString monthName(int month) {
    static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month out of range gives an empty string, and the table is never read past its ends.
    if (month < 1 || month > 12) return QString();
    return QString::fromLatin1(names[month - 1]);
}

namespace {

QString longMonthName(int month) {
    static const char* const names[12] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
    if (month < 1 || month > 12) return QString();
    return QString::fromLatin1(names[month - 1]);
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// One run of the same token letter in a date pattern.
struct DateToken {
    QChar letter;  // lower case: d m y h n s, or 0 for literal text
    int length = 0;
    QString literal;
};

}  // namespace

// Letters count in either case, and a run of a length with no meaning, such as "ddd", is written
// as it stands. 5 March 2026, 14:07 with "dd.mm.yyyy hh:mm" gives 05.03.2026 14:07: the first "mm"
// stands between d and y, the second follows h. An invalid time gives an empty string.
QString dateText(const QDateTime& t, QStringView pattern) {
    if (!t.isValid()) return QString();
    const QDate date = t.date();
    const QTime time = t.time();

    std::vector<DateToken> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        const bool token = c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's';
        if (!token) {
            // Neighbouring literal characters are gathered into one token.
            if (tokens.empty() || !tokens.back().letter.isNull()) tokens.push_back(DateToken{});
            tokens.back().literal += pattern[i];
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < pattern.size() && pattern[j].toLower() == c) ++j;
        DateToken tok;
        tok.letter = c;
        tok.length = int(j - i);
        tok.literal = pattern.mid(i, j - i).toString();
        tokens.push_back(tok);
        i = j;
    }

    QString out;
    QChar previousToken;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const DateToken& tok = tokens[k];
        if (tok.letter.isNull()) {
            out += tok.literal;
            continue;
        }
        const int len = tok.length;
        switch (tok.letter.unicode()) {
        case 'd':
            if (len == 1) out += QString::number(date.day());
            else if (len == 2) out += twoDigits(date.day());
            else out += tok.literal;
            break;
        case 'm': {
            QChar nextToken;
            // Looks past literal text, so in "mm:ss" the colon does not hide the s.
            for (size_t j = k + 1; j < tokens.size(); ++j) {
                if (!tokens[j].letter.isNull()) {
                    nextToken = tokens[j].letter;
                    break;
                }
            }
            // One or two letters mean minutes directly after an hour or before seconds, and the
            // month otherwise; "mmm" and "mmmm" are month names wherever they stand.
            const bool minute = len <= 2 && (previousToken == u'h' || nextToken == u's');
            if (minute) out += len == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (len == 1) out += QString::number(date.month());
            else if (len == 2) out += twoDigits(date.month());
            else if (len == 3) out += monthName(date.month());
            else if (len == 4) out += longMonthName(date.month());
            else out += tok.literal;
            break;
        }
        case 'y':
            if (len == 2) out += twoDigits(date.year() % 100);
            else if (len == 4) out += QString::number(date.year()).rightJustified(4, u'0');
            else out += tok.literal;
            break;
        case 'h':
            if (len == 1) out += QString::number(time.hour());
            else if (len == 2) out += twoDigits(time.hour());
            else out += tok.literal;
            break;
        case 'n':
            if (len == 1) out += QString::number(time.minute());
            else if (len == 2) out += twoDigits(time.minute());
            else out += tok.literal;
            break;
        case 's':
            if (len == 1) out += QString::number(time.second());
            else if (len == 2) out += twoDigits(time.second());
            else out += tok.literal;
            break;
        }
        // Literals leave the loop earlier and do not get here, so in "hh:mm" the h still counts as
        // the token before the m.
        previousToken = tok.letter;
    }
    return out;
}

QString dateText(QTime t, QStringView pattern) {
    if (!t.isValid()) return QString();
    // The date only completes the QDateTime; a date letter in the pattern would show this fixed
    // day.
    return dateText(QDateTime(QDate(2000, 1, 1), t), pattern);
}

}  // namespace numtext
