/*
 * Turns a client's request lines into steps and replies. next() takes the front command, and
 * begin() either answers it on the spot or returns a RunThenReply step, which the caller puts
 * through run() and whose result it hands to reply(). answer() drives that whole cycle itself, in
 * command order.
 */
#include "net/rigctl_session.h"

#include "link/receiver.h"

namespace rigctl {

Step Session::next(Receiver* rx) {
    if (pending_.empty()) {
        const std::optional<QByteArray> line = lines_.takeLine();
        if (!line) return Step{};
        for (Request& r : parseLine(*line, argCountOf)) pending_.push_back(std::move(r));
        if (pending_.empty()) return Step{};  // blank, or a comment
    }
    // Taken out of the queue before begin(), because quit clears pending_ there and a reference to
    // its front would dangle.
    const Request r = std::move(pending_.front());
    pending_.pop_front();
    return begin(r, rx);
}

Step Session::begin(const Request& r, Receiver* rx) {
    Step s;
    s.request = r;
    s.next = Step::Next::Reply;
    if (r.kind != Request::Kind::Command) {
        s.reply = rprt(InvalidParam);
        return s;
    }
    s.command = findCommand(r.command);
    const Command* c = s.command;
    if (!c) {
        // Hamlib knows it; this receiver has no use for it.
        const LackingCommand* lacking = findLacking(r.command);
        const QString name = QLatin1String(lacking->longName);
        s.reply = formatReply(r, ReplyForm{name, name.startsWith(QLatin1String("set_")), {}}, Result::fail(Unavailable));
        return s;
    }
    if (c->longName == QLatin1String("quit")) {
        pending_.clear();  // nothing after q runs
        s.next = Step::Next::ReplyAndClose;
        s.reply = rprt(Ok);  // the client waits for it, then we close
        return s;
    }
    int code = Ok;
    // parseLine() stops at the end of the line, so missing arguments show up only here; check()
    // then sees a valid count.
    if (r.args.size() < c->minArgs || r.args.size() > c->maxArgs) code = InvalidParam;
    else if (c->check) code = c->check(r.args);
    if (code != Ok) {
        s.reply = formatReply(r, c->form, Result::fail(code));
        return s;
    }
    // True when the command uses the receiver and either has no needsReceiverNow test or that test
    // says yes. Otherwise it runs right here and the reply is complete.
    const bool now = c->usesReceiver && !(c->needsReceiverNow && !c->needsReceiverNow(rx, r.args));
    if (now) {
        s.next = Step::Next::RunThenReply;
        return s;
    }
    Call call{c->usesReceiver ? rx : nullptr, state_, r.args};
    s.reply = reply(s, c->run(call));
    return s;
}

Result Session::run(const Step& step, SessionState state, Receiver& rx) {
    Call call{&rx, state, step.request.args};
    return step.command->run(call);
}

QString Session::shareKey(const Step& step, const SessionState& state) {
    const Command* c = step.command;
    if (!c || !c->usesReceiver || c->form.isSet) return QString();
    return shareKey(c->longName, step.request.args, state.vfoB);
}

QString Session::shareKey(const QString& longName, const QStringList& args, bool vfoB) {
    // The long name makes every spelling that resolves to one command share a key. get_freq
    // without arguments on VFO A gives "get_freq", two blanks, then "@A"; a key for publish() must
    // be built the same way to match.
    return longName + u' ' + args.join(u' ') + (vfoB ? QStringLiteral(" @B") : QStringLiteral(" @A"));
}

QByteArray Session::reply(const Step& step, const Result& result) {
    const Command* c = step.command;
    const QString& name = c->longName;
    if (result.code == Ok && name == QLatin1String("dump_state")) {
        // The text as the client parses it; asked in the extended form, it
        // comes between the header and the code like any value.
        const QByteArray text = result.values.value(0).toLatin1();
        // Sent as it is, since formatReply() would add a newline after the text.
        if (!step.request.extended) return text;
        return "dump_state:" + QByteArray(1, step.request.separator) + text + rprt(Ok);
    }
    if (name == QLatin1String("chk_vfo") && step.request.extended) return "ChkVFO: 0\n";
    return formatReply(step.request, c->form, result);
}

QByteArray Session::answer(const QByteArray& line, Receiver& rx) {
    feed(line + '\n');
    QByteArray out;
    while (hasStep()) {
        const Step s = next();
        if (s.next != Step::Next::RunThenReply) {
            out += s.reply;
            if (s.next == Step::Next::ReplyAndClose) break;
            continue;
        }
        Result result;
        try {
            result = run(s, rx);
        } catch (const ReceiverSilent&) {
            // Only this command fails; the loop goes on, so later commands still get their own
            // replies.
            result = Result::fail(NotPowered);
        }
        out += reply(s, result);
    }
    return out;
}

}  // namespace rigctl
