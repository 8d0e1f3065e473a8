#pragma once
// The number texts used everywhere: in windows, in files, on the command
// line. No other place formats or reads numbers by hand.

#include <QDateTime>
#include <cmath>
#include <QString>
#include <QStringView>
#include <QTime>

namespace numtext {

// The plain number-to-text form: shortest text that keeps the value (15
// significant digits for doubles), a leading space for zero and positive
// values, "-" for negative ones, "." as point, no grouping, no trailing
// zeros and no zero before the point of a fraction: 0.5 -> " .5",
// -0.25 -> "-.25", 12 -> " 12", 1e20 -> " 1E+20".
// Decimal exponents below -4 or of 15 and more (7 and more for singles) use
// the exponent form: mantissa, "E", sign, at least two digits (" 1E-05",
// "-2.5E+16"). Minus zero prints as " 0"; infinities and NaN as " Inf",
// "-Inf" and " NaN".
QString plain(double v);
// The same for single-precision values (7 significant digits), taken from
// the float's own value: 0.1f prints " .1".
QString plainSingle(float v);

// A bare number in a data file: the plain text followed by one blank
// (5900 -> " 5900 ", 0.5 -> " .5 ").
inline QString plainForFile(double v) { return plain(v) + u' '; }

// Number through a format pattern. Patterns used by the program:
// "####0.00", "00000.00", "00000.000", "000", " 000", "00", "0.0", "0.0k".
// '0' is a digit that is always written, '#' one written only when needed,
// other characters are copied. Rounding is to the nearest, halves away from
// zero, on the decimal value; a negative value gets a "-" in front.
// Details: the value is first written with 15 significant digits and that
// decimal text is rounded, so 2.675 gives "2.68" with "0.00" as a listener
// expects. Digits beyond the integer placeholders go to the first one
// ("00" of 123 -> "123"). The "-" goes straight before the first written
// digit, after any leading literal text (" 000" of -5 -> " -005"); a value
// that rounds to zero has no "-". A '#' after the point drops a trailing
// zero, and the point is written only when a decimal digit follows it.
// Infinities and NaN give "Inf", "-Inf" and "NaN" in place of the digits.
QString format(double v, QStringView pattern);

// Text through an "@" pattern: right-aligned in the pattern's width
// ("@@@@" of "ab" gives "  ab"); a longer text is kept whole.
QString formatText(QStringView text, QStringView atPattern);

// The leading number of a text: spaces skipped, a sign allowed, digits
// with one optional point; 0 when there is none. " 12.5kHz" -> 12.5.
// An exponent ("E" or "e", optional sign, digits) right after the digits is
// read too, so every text plain() writes reads back; an "E" not followed by
// a digit ends the number ("0445E" -> 445). Tabs count as spaces.
double leadingNumber(QStringView text);

// Round to the nearest whole number, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);

// "####0.00": the one frequency text (12345.67, 9.99, 0.00).
inline QString frequencyText(double kHz) { return format(kHz, u"####0.00"); }
// A frequency read from the receiver as its display shows it: to 10 Hz. The
// tuning steps are finer than that, so 9410 kHz reads back as 9409.9988.
inline double shownKHz(double kHz) { return std::round(kHz * 100.0) / 100.0; }

// Date and time through a pattern. The program's patterns are
// "d mmm yyyy  hh:mm", "yyyymmdd hhmm", "yyyymmddhhmm" and "hh:mm:ss".
// Tokens: "d" day, "dd" day with two digits, "mmm" English month name
// ("Jan".."Dec"), "m"/"mm" month, or minute when it follows an hour token
// or comes before a seconds token, "yy"/"yyyy" year, "h"/"hh" hour (24-hour),
// "n"/"nn" minute, "s"/"ss" second; every other character is copied.
// Month names never follow the system's language.
QString dateText(const QDateTime& t, QStringView pattern);
QString dateText(QTime t, QStringView pattern);
// The English month abbreviation, month 1..12 ("Jan".."Dec"); empty outside.
QString monthName(int month);

}  // namespace numtext
