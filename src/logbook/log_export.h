#pragma once
// Exporting the log book for other programs: ADIF 3 (.adi) for logging
// programs and CSV (RFC 4180, UTF-8) for spreadsheets. No widgets.
//
// ADIF: a header ending in <EOH>, then one record a log record ending in
// <EOR>, each field as <NAME:length>value: CALL the organisation,
// QSO_DATE, TIME_ON, TIME_OFF, FREQ in MHz, MODE (and SUBMODE for LSB and
// USB) from the settings code's mode digit, QTH the transmitter site,
// RST_RCVD the SINPO, SWL Y, and the language, parallel frequencies and
// remarks in COMMENT. Values lose their trailing blanks; empty fields are
// left out. A date, time or frequency that is not one is left out of its
// field and kept in COMMENT instead, so nothing typed is lost.
//
// ADI files hold ASCII only. Every character a log file can hold (the
// Windows-1252 set) has an ASCII form: accented letters lose the accent
// ("é" -> "e"), letters without one are spelled out ("ß" -> "ss", "Æ" ->
// "AE", "Ø" -> "O", "Þ" -> "Th"), signs become their usual ASCII
// spelling ("€" -> "EUR", "°" -> "deg", "½" -> "1/2", curly quotes ->
// straight ones). Only a character beyond that set, which only the
// record editor can type, has no ASCII form: it is written as "?", and
// the window asks first.

#include "logbook/log_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Prompter;

namespace logbook {

enum class ExportFormat { Adif, Csv };

// "adif" or "csv", without regard to case.
std::optional<ExportFormat> exportFormatNamed(const QString& name);
// The proposed file name in the save chooser: "log_xyxy.adi", "log_xyxy.csv".
QString exportDefaultName(ExportFormat f);

// The ASCII form of a text; *unmapped counts the characters written as
// "?". Control characters become blanks.
QString asciiForm(const QString& text, int* unmapped = nullptr);

// The ADIF fields of one record, in the order written: (name, value).
QList<std::pair<QString, QString>> adifFields(const LogRecord& r);

// The whole ADI file. createdUtc goes into CREATED_TIMESTAMP; *unmapped
// counts the characters written as "?".
QByteArray adifText(const QList<LogRecord>& records, const QDateTime& createdUtc, int* unmapped = nullptr);

// The whole CSV file: a header row of the field names, then one row per
// record with all fifteen fields, lines ending in CR LF.
QByteArray csvText(const QList<LogRecord>& records);

// How many characters of the records have no ASCII form.
int unmappedCharacters(const QList<LogRecord>& records);

// The file in a format, through the safe writer: the old file stays
// whole when the new one cannot be written; *error says why.
bool writeExport(const QString& path, ExportFormat f, const QList<LogRecord>& records, const QDateTime& createdUtc,
                 QString* error);

// The question before characters are written as "?" in an ADI file.
QString unmappedQuestion(int count);

// The export the log window's "Export" runs once the save chooser has a
// name: asks before replacing a file of that name (found without regard
// to case) and, for ADIF, before writing characters as "?"; writes; tells
// the outcome. Returns true when the file was written.
bool ExportLog(const QString& folder, const QString& name, ExportFormat f, const QList<LogRecord>& records,
               const QDateTime& createdUtc, Prompter& prompter);

}  // namespace logbook
