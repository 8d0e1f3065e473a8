#include "tracking/dbf_table.h"

#include "common/numtext.h"
#include "common/text_file.h"

#include <QFileInfo>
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

bool DbfTable::openFile(const QString& path, QString* error) {
    close();
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error) *error = QStringLiteral("%1 is not a file").arg(path);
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

    // The header's record count may claim more than the file holds.
    int count = DBFGetRecordCount(dbf);
    const qint64 body = info.size() - qint64(dbf->nHeaderLength);
    const qint64 present = dbf->nRecordLength > 0 && body > 0 ? body / dbf->nRecordLength : 0;
    if (count < 0) count = 0;
    if (qint64(count) > present) count = int(present);
    recordCount_ = count;

    const int n = DBFGetFieldCount(dbf);
    for (int i = 0; i < n; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf, i, name, nullptr, nullptr);
        fields_ << textfile::decode(QByteArray(name));
    }
    return true;
}

void DbfTable::close() {
    h_.reset();
    path_.clear();
    recordCount_ = 0;
    fields_.clear();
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

std::optional<double> DbfTable::number(int record, int field) const {
    const auto t = text(record, field);
    if (!t) return std::nullopt;
    // Numeric fields of only '*' mark a missing value in dBASE.
    if (t->count(u'*') == t->size()) return std::nullopt;
    return numtext::leadingNumber(*t);
}
