/*
 * Maps each file kind to its sub-folder, open pattern and save texts, and turns a data folder and
 * a kind into the folder to use. Lookups search the constant tables by kind, since the enum values
 * are not positions. FileKindState uses the order of kKinds to choose the slot that holds a kind's
 * folder and name.
 */
#include "files/file_kinds.h"

#include "common/text_file.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const std::array<FileKindInfo, FileKindCount> kInfos = {{
    {FileKind::Bdxc, "BDXC", "BDX*TOE.TXT;ADX*TOW.TXT", "", ""},
    {FileKind::Own, "OWN", "OWN_*.TXT", "", ""},
    {FileKind::Eibi, "EIBI", "*.csv", "", ""},
    {FileKind::Log, "LOG", "LOG_*.TXT", "log_xyxy.txt", "your loggings to a file ! ! !"},
    {FileKind::Tracking, "ZU2DA", "*.ftl", "", ""},
    {FileKind::Memory, "MEM", "MEM_*.TXT", "mem_xyxy.txt", "the AR7030-memory to a file ! ! !"},
    {FileKind::Spectrum, "SAN", "SAN_*.TXT", "san_xyxy.txt", "the Spectrum data to a file ! ! !"},
    {FileKind::Propagation, "PAN", "PAN_*.TXT", "pan_xyxy.txt", "the Propagation data to a file ! ! !"},
}};
const std::array<FileKind, FileKindCount> kKinds = {FileKind::Bdxc,     FileKind::Own,    FileKind::Eibi,
                                                    FileKind::Log,      FileKind::Tracking, FileKind::Memory,
                                                    FileKind::Spectrum, FileKind::Propagation};
}  // namespace

// A kind that is not in the table gets the first entry, BDXC. The reference points into a constant
// table, so callers may keep it.
const FileKindInfo& fileKindInfo(FileKind kind) {
    for (const auto& i : kInfos)
        if (i.kind == kind) return i;
    return kInfos[0];
}

const std::array<FileKind, FileKindCount>& allFileKinds() { return kKinds; }

QStringList dataSubFolders() {
    QStringList l;
    for (const auto& i : kInfos) l << QString::fromLatin1(i.subFolder);
    return l;
}

// The wildcard expression is anchored, so a part must match the whole name. With
// "BDX*TOE.TXT;ADX*TOW.TXT", "adx1tow.txt" fails the first part and matches the second. An empty
// pattern matches nothing.
bool matchesOpenPattern(const QString& fileName, const QString& pattern) {
    for (const QString& p : pattern.split(';', Qt::SkipEmptyParts)) {
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                              QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch()) return true;
    }
    return false;
}

QString kindFolder(const QString& dataFolder, FileKind kind) {
    const QString sub = QString::fromLatin1(fileKindInfo(kind).subFolder);
    QString base = dataFolder;
    // An empty base stays empty, because a separator added to it would turn a relative folder into
    // one at the root.
    if (!base.isEmpty() && !base.endsWith('/') && !base.endsWith(QDir::separator())) base += QDir::separator();
    const auto found = textfile::findInFolder(base, sub);
    QString folder = found ? *found : base + sub;
    if (!folder.endsWith('/') && !folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

// Gives the slot in folders_ and names_: Memory has the value 41 but is sixth in kKinds, so its
// slot is 5.
int FileKindState::index(FileKind k) {
    for (int i = 0; i < FileKindCount; ++i)
        if (kKinds[i] == k) return i;
    return 0;
}
