#include "net/rigctl_wire.h"

#include <cstring>

namespace rigctl {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Control bytes and bytes beyond ASCII: no command has them, and a client
// sending them is not speaking the protocol.
bool isForeign(char c) {
    const auto u = quint8(c);
    return (u < 0x20 && c != '\t') || u >= 0x7F;
}

// The characters that open an extended request: '+', or any other
// punctuation but the ones that are commands ('\' opens a long name, '_'
// is get_info, '*' reset) or start a comment.
bool opensExtended(char c) {
    if (c == '+') return true;
    static const QByteArray punctuation = "!\"$%&',-./:;<=>?@[]^`{|}~";
    return punctuation.contains(c);
}

}  // namespace

std::vector<Request> parseLine(const QByteArray& raw, const ArgCountOf& argCountOf) {
    QByteArray line = raw;
    if (line.endsWith('\r')) line.chop(1);
    std::vector<Request> out;
    for (char c : line)
        if (isForeign(c)) {
            out.push_back(Request{Request::Kind::Garbage, false, '\n', {}, {}});
            return out;
        }
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(line[i])) ++i;
    };
    // Latin-1 keeps every byte one character (and only ASCII is left).
    auto word = [&] {
        const qsizetype from = i;
        while (i < n && !isBlank(line[i])) ++i;
        return QString::fromLatin1(line.mid(from, i - from));
    };
    // The word at `at` is `w` on its own (a blank or the end follows).
    auto bareWord = [&](qsizetype at, const char* w) {
        const qsizetype len = qsizetype(std::strlen(w));
        return line.mid(at, len) == w && (at + len == n || isBlank(line[at + len]));
    };
    for (;;) {
        skipBlanks();
        if (i == n || line[i] == '#') break;  // the end, or a comment to the end
        Request r;
        if (opensExtended(line[i])) {
            r.extended = true;
            r.separator = line[i] == '+' ? '\n' : line[i];
            ++i;
        }
        if (i == n || isBlank(line[i])) {
            r.kind = Request::Kind::Garbage;  // a prefix alone
            out.push_back(r);
            continue;
        }
        const bool longName = line[i] == '\\';
        if (longName) {
            ++i;
            r.command = word();
            if (r.command.isEmpty()) {
                r.kind = Request::Kind::Garbage;
                out.push_back(r);
                continue;
            }
        } else if (bareWord(i, "AOS") || bareWord(i, "LOS")) {
            // Satellite and schedule programs send these as bare words.
            r.command = word();
        } else {
            r.command = QString(QChar::fromLatin1(line[i++]));
        }
        const std::optional<ArgCount> count = argCountOf(r.command);
        if (!count) {
            r.kind = Request::Kind::Unknown;
            out.push_back(r);
            if (longName) break;
            continue;
        }
        if (count->restOfLine) {
            skipBlanks();
            const QString rest = QString::fromLatin1(line.mid(i)).trimmed();
            if (!rest.isEmpty()) r.args << rest;
            i = n;
        } else {
            for (int a = 0; a < count->most; ++a) {
                skipBlanks();
                if (i == n) break;
                r.args << word();
            }
        }
        out.push_back(r);
    }
    return out;
}

QByteArray rprt(int code) { return "RPRT " + QByteArray::number(code) + '\n'; }

QByteArray formatReply(const Request& request, const ReplyForm& form, const Result& result) {
    if (!request.extended) {
        if (result.code != Ok) return rprt(result.code);
        if (form.isSet && !result.setWithValues) return rprt(Ok);
        QByteArray out;
        for (const QString& v : result.values) out += v.toLatin1() + '\n';
        return form.isSet ? out + rprt(Ok) : out;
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
