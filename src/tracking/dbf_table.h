#pragma once
// A dBASE table read through shapelib: opened from a folder by table name
// (the file name found without regard to case) or from a file path, read
// record by record in table order, fields by name. A missing value, or a
// field the table does not have, reads as null. Text is single-byte
// (Windows-1252), one character per byte.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DbfTable {
public:
    DbfTable();
    ~DbfTable();
    DbfTable(DbfTable&&) noexcept;
    DbfTable& operator=(DbfTable&&) noexcept;
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Opens "<tableName>.dbf" in folder, the name matched without regard to
    // case. On failure returns false and error says why.
    bool openInFolder(const QString& folder, const QString& tableName, QString* error = nullptr);
    // Opens a .dbf file by its path. A table whose header contradicts
    // itself or the file is refused with the reason: the field list must
    // end (0x0D) inside the header with nothing but zeros after it (the
    // back-link area of Visual FoxPro tables aside), the record length must
    // be 1 + the field widths, and every record must start with a deletion
    // flag (' ' or '*').
    bool openFile(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }

    // Records present in the file: the header's count, limited to the
    // records the file really holds, so a cut-off file gives what is there.
    int recordCount() const { return recordCount_; }
    // The records the header counts; more than recordCount() for a file
    // that is cut off.
    int claimedCount() const { return claimedCount_; }
    // What the listener is told about a cut-off file; empty when whole.
    QString shortfallText() const;
    // Records marked deleted are not part of the table a user sees.
    bool isDeleted(int record) const;

    QStringList fieldNames() const;
    // -1 when the table has no such field (names compared without case).
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The field's width in characters; 0 when the table has no such field.
    int fieldWidth(const QString& name) const;

    // The value of a field of a record, trailing and leading blanks
    // removed, or nothing when the value is missing, blank, or the field
    // does not exist.
    std::optional<QString> text(int record, int field) const;
    std::optional<QString> text(int record, const QString& name) const { return text(record, fieldIndex(name)); }
    // The value of a text field as the table holds it: leading blanks kept,
    // only the trailing blanks that pad it to its width removed; nothing
    // when missing or blank, or the field does not exist.
    std::optional<QString> storedText(int record, int field) const;
    std::optional<QString> storedText(int record, const QString& name) const {
        return storedText(record, fieldIndex(name));
    }
    // A numeric field's value (a text field's leading number); nothing
    // when missing.
    std::optional<double> number(int record, int field) const;
    std::optional<double> number(int record, const QString& name) const { return number(record, fieldIndex(name)); }

private:
    // Checks the header against itself and the file; empty when it holds.
    static QString checkLayout(const QString& path, qint64 size, int* records, int* claimed);

    struct Handle;
    std::unique_ptr<Handle> h_;
    QString path_;
    int recordCount_ = 0;
    int claimedCount_ = 0;
    QStringList fields_;
    QList<int> widths_;
};
