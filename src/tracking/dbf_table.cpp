#include "tracking/dbf_table.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <shapefil.h>

struct DbfTable::Handle {
    DBFHandle dbf = nullptr;
    ~Handle() {
        if (dbf) DBFClose(dbf);
    }
};

DbfTable::DbfTable() = default;
DbfTable::~DbfTable() = default;
DbfTable::DbfTable(DbfTable&&) noexcept = default;
DbfTable& DbfTable::operator=(DbfTable&&) noexcept = default;

bool DbfTable::openInFolder(const QString& folder, const QString& tableName, QString* error) {
    close();
    if (folder.isEmpty()) {
        if (error) *error = QStringLiteral("no folder chosen");
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        if (error) *error = QStringLiteral("the folder %1 does not exist").arg(folder);
        return false;
    }
    const auto found = textfile::findInFolder(folder, tableName + QStringLiteral(".dbf"));
    if (!found) {
        if (error) *error = QStringLiteral("no table %1.dbf in %2").arg(tableName, folder);
        return false;
    }
    return openFile(*found, error);
}

namespace {

quint32 le(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

}  // namespace

QString DbfTable::checkLayout(const QString& path, qint64 size, int* records, int* claimed) {
    // The header's own account of the table is checked against itself and
    // the file, so that a damaged header is told instead of giving records
    // shifted into each other.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray head = file.read(32);
    if (head.size() < 32) return QStringLiteral("the file is too short for a dBASE header");
    const quint32 count = le(head, 4, 4);
    const int headerLength = int(le(head, 8, 2));
    const int recordLength = int(le(head, 10, 2));
    const quint8 version = quint8(head[0]);
    if (headerLength < 33 || headerLength > size)
        return QStringLiteral("its header length %1 does not fit the file").arg(headerLength);
    file.seek(0);
    const QByteArray header = file.read(headerLength);
    if (header.size() < headerLength) return QStringLiteral("the file ends inside its header");
    // Field descriptors of 32 bytes each, ended by 0x0D inside the header.
    int end = -1;
    int widths = 0;
    for (int at = 32; at < headerLength; at += 32) {
        if (quint8(header[at]) == 0x0D) {
            end = at;
            break;
        }
        if (at + 32 > headerLength) break;
        widths += quint8(header[at + 16]);
    }
    if (end < 0) return QStringLiteral("its field list does not end inside the header of %1 bytes").arg(headerLength);
    if (end == 32) return QStringLiteral("it has no fields");
    // Some writers leave a byte or more after the field list (Visual FoxPro
    // a whole back-link area); other writers leave it zero, so anything else
    // there is the start of the records read as header.
    const bool foxPro = version >= 0x30 && version <= 0x32;
    if (!foxPro) {
        for (int at = end + 1; at < headerLength; ++at)
            if (quint8(header[at]) != 0x00 && quint8(header[at]) != 0x0D)
                return QStringLiteral("its header length %1 reaches into the records (the field list ends at %2)")
                    .arg(headerLength)
                    .arg(end + 1);
    }
    if (recordLength != widths + 1)
        return QStringLiteral("its record length %1 is not 1 + the field widths (%2)").arg(recordLength).arg(widths + 1);
    // The records the file holds, each starting with its deletion flag.
    const qint64 present = (size - headerLength) / recordLength;
    *claimed = int(qMin<quint64>(count, quint64(std::numeric_limits<int>::max())));
    *records = int(qMin<qint64>(present, *claimed));
    for (int r = 0; r < *records; ++r) {
        char flag = 0;
        if (!file.seek(qint64(headerLength) + qint64(r) * recordLength) || !file.getChar(&flag))
            return QStringLiteral("record %1 cannot be read").arg(r + 1);
        if (flag != ' ' && flag != '*')
            return QStringLiteral("record %1 does not start with a deletion flag; the header does not describe the "
                                  "records")
                .arg(r + 1);
    }
    return QString();
}

bool DbfTable::openFile(const QString& path, QString* error) {
    close();
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error) *error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    int records = 0, claimed = 0;
    const QString problem = checkLayout(path, info.size(), &records, &claimed);
    if (!problem.isEmpty()) {
        if (error) *error = QStringLiteral("%1 is not a usable dBASE table: %2").arg(QDir::toNativeSeparators(path), problem);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    DBFHandle dbf = DBFOpen(native.constData(), "rb");
    if (!dbf) {
        if (error) *error = QStringLiteral("%1 is not a dBASE table").arg(path);
        return false;
    }
    h_ = std::make_unique<Handle>();
    h_->dbf = dbf;
    path_ = path;

    // The header's record count may claim more than the file holds: the
    // records there are read, and the shortfall is told.
    recordCount_ = records;
    claimedCount_ = claimed;

    const int n = DBFGetFieldCount(dbf);
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        DBFGetFieldInfo(dbf, i, name, &width, nullptr);
        fields_ << textfile::decode(QByteArray(name));
        widths_ << width;
    }
    return true;
}

void DbfTable::close() {
    h_.reset();
    path_.clear();
    recordCount_ = 0;
    claimedCount_ = 0;
    fields_.clear();
    widths_.clear();
}

int DbfTable::fieldWidth(const QString& name) const {
    const int i = fieldIndex(name);
    return i < 0 ? 0 : widths_[i];
}

QString DbfTable::shortfallText() const {
    if (claimedCount_ <= recordCount_) return QString();
    return QStringLiteral("The table %1 is cut off: its header counts %2 records, the file holds %3.")
        .arg(QDir::toNativeSeparators(path_))
        .arg(claimedCount_)
        .arg(recordCount_);
}

bool DbfTable::isOpen() const { return h_ && h_->dbf; }

bool DbfTable::isDeleted(int record) const {
    if (!isOpen() || record < 0 || record >= recordCount_) return false;
    return DBFIsRecordDeleted(h_->dbf, record) != 0;
}

QStringList DbfTable::fieldNames() const { return fields_; }

int DbfTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::optional<QString> DbfTable::text(int record, int field) const {
    if (!isOpen() || record < 0 || record >= recordCount_ || field < 0 || field >= fields_.size())
        return std::nullopt;
    // shapelib hands back a buffer it reuses on the next read: copy at once.
    const char* raw = DBFReadStringAttribute(h_->dbf, record, field);
    if (!raw) return std::nullopt;
    const QString value = textfile::decode(QByteArray(raw)).trimmed();
    if (value.isEmpty()) return std::nullopt;
    return value;
}

std::optional<QString> DbfTable::storedText(int record, int field) const {
    if (!isOpen() || record < 0 || record >= recordCount_ || field < 0 || field >= fields_.size())
        return std::nullopt;
    // The string reader of shapelib trims leading blanks too, so the field
    // is cut from the record's own bytes.
    const char* raw = DBFReadTuple(h_->dbf, record);
    if (!raw) return std::nullopt;
    const int offset = h_->dbf->panFieldOffset[field];
    const int width = h_->dbf->panFieldSize[field];
    if (offset < 0 || width <= 0 || offset + width > h_->dbf->nRecordLength) return std::nullopt;
    QByteArray bytes(raw + offset, width);
    if (const int nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
    while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
    if (bytes.trimmed().isEmpty()) return std::nullopt;
    return textfile::decode(bytes);
}

std::optional<double> DbfTable::number(int record, int field) const {
    const auto t = text(record, field);
    if (!t) return std::nullopt;
    // Numeric fields of only '*' mark a missing value in dBASE.
    if (t->count(u'*') == t->size()) return std::nullopt;
    return numtext::leadingNumber(*t);
}
