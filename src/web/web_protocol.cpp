/*
 * Decides what a page's text frame means and whether its sender may act, without touching a socket
 * or the receiver. parsePageMessage() turns JSON into a PageMessage, ControlDesk keeps the one
 * session that holds control, and checkPageCommand() tests a command's name and arguments. The
 * caller joins them: it parses first, asks the desk next, and checks the command last.
 */
#include "web/web_protocol.h"

#include "link/command_table.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace web {

const QStringList& pageCommands() {
    static const QStringList names{
        QStringLiteral("tune"),   QStringLiteral("mode"),    QStringLiteral("filter"),  QStringLiteral("agc"),
        QStringLiteral("volume"), QStringLiteral("squelch"), QStringLiteral("squelch-switch"),
        QStringLiteral("rfgain"), QStringLiteral("ifgain"),  QStringLiteral("pbs"),     QStringLiteral("bfo"),
        QStringLiteral("bass"),   QStringLiteral("treble"),  QStringLiteral("recall"),  QStringLiteral("status")};
    return names;
}

std::optional<PageMessage> parsePageMessage(const QByteArray& frame, QString* why) {
    auto fail = [&](const QString& w) -> std::optional<PageMessage> {
        if (why) *why = w;
        return std::nullopt;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(frame, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return fail(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    const QString type = o.value(QLatin1String("type")).toString();
    PageMessage m;
    // A missing or non-text field becomes an empty string here, so absence is no parse error.
    m.password = o.value(QLatin1String("password")).toString();
    if (type == QLatin1String("login")) {
        m.type = PageMessage::Login;
    } else if (type == QLatin1String("take")) {
        m.type = PageMessage::Take;
    } else if (type == QLatin1String("release")) {
        m.type = PageMessage::Release;
    } else if (type == QLatin1String("audio")) {
        m.type = PageMessage::Audio;
        m.on = o.value(QLatin1String("on")).toBool();
    } else if (type == QLatin1String("command")) {
        m.type = PageMessage::Command;
        m.command = o.value(QLatin1String("name")).toString();
        const QJsonValue args = o.value(QLatin1String("args"));
        // A missing args field is fine and gives an empty list; any other value that is not an
        // array is refused.
        if (!args.isUndefined() && !args.isArray()) return fail(QStringLiteral("args is not a list"));
        for (const QJsonValue& a : args.toArray()) {
            // Words pass unchanged, so "9410" stays "9410", while the number 9410.5 becomes
            // "9410.500": fixed notation with three decimals, never an exponent.
            if (a.isString()) m.args << a.toString();
            else if (a.isDouble()) m.args << QString::number(a.toDouble(), 'f', 3);
            else return fail(QStringLiteral("an argument is neither a word nor a number"));
        }
        if (m.args.size() > 4) return fail(QStringLiteral("too many arguments"));
    } else {
        // The name comes from the peer, so only its first 32 characters are echoed.
        return fail(QStringLiteral("unknown message type \"%1\"").arg(type.left(32)));
    }
    return m;
}

bool ControlDesk::take(int session) {
    // Session 0 is refused because 0 marks a free desk. Taking twice is harmless: after take(3),
    // take(5) fails but take(3) succeeds again.
    if (session == 0 || (holder_ != 0 && holder_ != session)) return false;
    holder_ = session;
    return true;
}

bool ControlDesk::release(int session) {
    if (!controls(session)) return false;
    holder_ = 0;
    return true;
}

bool ControlDesk::takeBack() {
    const bool held = holder_ != 0;
    holder_ = 0;
    return held;
}

// The free desk is tested first, so no session is told "you" when nobody holds control.
QString ControlDesk::seenBy(int session) const {
    if (holder_ == 0) return QStringLiteral("nobody");
    return holder_ == session ? QStringLiteral("you") : QStringLiteral("other");
}

QString notInControlText() { return QStringLiteral("Take control first: another listener may be tuning."); }

QString heldByOtherText() { return QStringLiteral("Another listener holds control; it is theirs until they give it back."); }

QString wrongPasswordText() { return QStringLiteral("Wrong password."); }

QString checkPageCommand(const commands::CommandTable& table, const QString& name, const QStringList& args) {
    if (!pageCommands().contains(name)) return QStringLiteral("\"%1\" is no command of the page").arg(name.left(32));
    // A name on the page's list may still be absent from the table passed in; it gets the same
    // refusal, and c is not used.
    const commands::Command* c = table.find(name);
    if (!c) return QStringLiteral("\"%1\" is no command of the page").arg(name.left(32));
    try {
        // check() reports bad arguments by throwing UsageError, whose message becomes the refusal
        // text.
        c->check(args);
    } catch (const commands::UsageError& e) {
        return e.message;
    }
    return QString();
}

QByteArray toFrame(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

}  // namespace web
