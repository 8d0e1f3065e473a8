#include "net/rigctl_wire.h"

#include <QRegularExpression>

namespace rigctl {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isControl(char c) {
    const auto u = quint8(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

// The characters that open an extended request: '+', or any other
// punctuation but the ones that start a command or a comment.
bool opensExtended(char c) {
    if (c == '+') return true;
    static const QByteArray punctuation = "!\"$%&'*,-./:;<=>?@[]^`{|}~";
    return punctuation.contains(c);
}

}  // namespace

Request parseRequest(const QByteArray& raw) {
    QByteArray line = raw;
    if (line.endsWith('\r')) line.chop(1);
    Request r;
    for (char c : line)
        if (isControl(c)) {
            r.kind = Request::Kind::Garbage;
            return r;
        }
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) return r;  // blank
    if (line[i] == '#') {
        r.kind = Request::Kind::Comment;
        return r;
    }
    if (opensExtended(line[i])) {
        r.extended = true;
        r.separator = line[i] == '+' ? '\n' : line[i];
        ++i;
    }
    // Latin-1 keeps every byte one character, so nothing a client sends
    // can turn into a known name by decoding.
    const QStringList words =
        QString::fromLatin1(line.mid(i)).split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        r.kind = Request::Kind::Garbage;
        return r;
    }
    const QString& first = words.first();
    if (first.startsWith(u'\\') && first.size() > 1) {
        r.command = first.mid(1);
    } else if (first.size() == 1 && first != QStringLiteral("\\")) {
        r.command = first;
    } else {
        r.kind = Request::Kind::Garbage;
        return r;
    }
    r.kind = Request::Kind::Command;
    r.args = words.mid(1);
    return r;
}

QByteArray rprt(int code) { return "RPRT " + QByteArray::number(code) + '\n'; }

QByteArray formatReply(const Request& request, const ReplyForm& form, const Result& result) {
    if (!request.extended) {
        if (result.code != Ok || form.isSet) return rprt(result.code);
        QByteArray out;
        for (const QString& v : result.values) out += v.toLatin1() + '\n';
        return out;
    }
    // Extended: the command's long name and its arguments, then each value
    // with its label, then the code; the parts are joined by the separator.
    const char sep = request.separator;
    QByteArray out = form.longName.toLatin1() + ':';
    if (!request.args.isEmpty()) out += ' ' + request.args.join(u' ').toLatin1();
    out += sep;
    if (result.code == Ok) {
        for (qsizetype i = 0; i < result.values.size(); ++i) {
            const QString label = form.labels.value(i);
            if (!label.isEmpty()) out += label.toLatin1() + ": ";
            out += result.values[i].toLatin1() + sep;
        }
    }
    return out + rprt(result.code);
}

void LineSplitter::feed(const QByteArray& bytes) {
    if (overflow_) return;
    buffer_ += bytes;
    // Every line still held must be within the limit; the last one may be
    // unfinished.
    qsizetype start = 0;
    while (start < buffer_.size()) {
        const qsizetype nl = buffer_.indexOf('\n', start);
        const qsizetype end = nl < 0 ? buffer_.size() : nl;
        if (end - start > MaxLineBytes) {
            overflow_ = true;
            buffer_.clear();
            return;
        }
        if (nl < 0) break;
        start = nl + 1;
    }
}

std::optional<QByteArray> LineSplitter::takeLine() {
    const qsizetype nl = buffer_.indexOf('\n');
    if (overflow_ || nl < 0) return std::nullopt;
    QByteArray line = buffer_.left(nl);
    buffer_.remove(0, nl + 1);
    return line;
}

}  // namespace rigctl
