#include "net/rigctl_session.h"

#include "link/receiver.h"

namespace rigctl {

Step Session::begin(const QByteArray& line, Receiver* rx) {
    Step s;
    s.request = parseRequest(line);
    const Request& r = s.request;
    switch (r.kind) {
    case Request::Kind::Blank:
    case Request::Kind::Comment:
        return s;
    case Request::Kind::Garbage:
        s.next = Step::Next::Reply;
        s.reply = rprt(InvalidParam);
        return s;
    case Request::Kind::Command:
        break;
    }
    s.command = findCommand(r.command);
    const Command* c = s.command;
    s.next = Step::Next::Reply;
    if (!c) {
        s.reply = rprt(isUnavailableCommand(r.command) ? Unavailable : InvalidParam);
        return s;
    }
    int code = Ok;
    if (r.args.size() < c->minArgs || r.args.size() > c->maxArgs) code = InvalidParam;
    else if (c->check) code = c->check(r.args);
    if (code != Ok) {
        s.reply = formatReply(r, c->form, Result::fail(code));
        return s;
    }
    const bool now = c->usesReceiver && !(rx && c->needsReceiverNow && !c->needsReceiverNow(*rx));
    if (now) {
        s.next = Step::Next::RunThenReply;
        return s;
    }
    Call call{c->usesReceiver ? rx : nullptr, state_, r.args};
    const Result result = c->run(call);
    s.reply = reply(s, result);
    if (c->longName == QLatin1String("quit")) {
        s.next = Step::Next::ReplyAndClose;
        s.reply = rprt(Ok);  // the client waits for it, then we close
    }
    return s;
}

Result Session::run(const Step& step, Receiver& rx) {
    Call call{&rx, state_, step.request.args};
    return step.command->run(call);
}

QByteArray Session::reply(const Step& step, const Result& result) {
    const Command* c = step.command;
    const QString& name = c->longName;
    if (result.code == Ok && name == QLatin1String("dump_state")) return result.values.value(0).toLatin1();
    if (name == QLatin1String("chk_vfo") && step.request.extended) return "ChkVFO: 0\n";
    return formatReply(step.request, c->form, result);
}

QByteArray Session::answer(const QByteArray& line, Receiver& rx) {
    const Step s = begin(line);
    if (s.next != Step::Next::RunThenReply) return s.reply;
    Result result;
    try {
        result = run(s, rx);
    } catch (const ReceiverSilent&) {
        result = Result::fail(NotPowered);
    }
    return reply(s, result);
}

}  // namespace rigctl
