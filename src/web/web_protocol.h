#pragma once
// What the page and the server say to each other over the WebSocket, and
// who may do what: no sockets here, so every rule is tested on values.
//
// Text frames are JSON objects with a "type":
//   page -> server
//     {"type":"login","password":"..."}        to listen, where a password is asked
//     {"type":"take","password":"..."}         take control (password where one is set)
//     {"type":"release"}                       give control back
//     {"type":"command","name":"tune","args":["9410"]}
//                                              one command of the receiver table
//     {"type":"audio","on":true}               start or stop the audio frames
//   server -> page
//     {"type":"hello","login":bool,"controlPassword":bool,"audio":{...}}
//     {"type":"state","panel":{...},"control":"you|other|nobody","listeners":N,"note":"..."}
//     {"type":"smeter","s":5.2}
//     {"type":"denied","what":"login|control","why":"..."}
//     {"type":"refused","command":"tune","why":"..."}
//     {"type":"done","command":"tune"}
//     {"type":"lists","onair":[{"label":..,"khz":..}],"memories":[...]}
// Binary frames carry one Opus packet each (20 ms of audio).

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace commands {
class CommandTable;
}

namespace web {

// The commands of the receiver table a page may send; the rest (power,
// reset, files) stay with the desktop and the command line.
const QStringList& pageCommands();

struct PageMessage {
    enum Type { Login, Take, Release, Command, Audio };
    Type type = Login;
    QString password;
    QString command;
    QStringList args;
    bool on = false;
};

// Reads one text frame; nothing, with *why, when it is no message the page
// sends.
std::optional<PageMessage> parsePageMessage(const QByteArray& frame, QString* why);

// Who may listen and who may control, as the server was set up.
struct Access {
    QString passwordHash;   // empty: no password set
    bool loopbackOnly = true;
    // Listening beyond this computer needs the password; on 127.0.0.1 the
    // page listens freely.
    bool loginNeeded() const { return !passwordHash.isEmpty() && !loopbackOnly; }
    bool controlNeedsPassword() const { return !passwordHash.isEmpty(); }
};

// One controller at a time among the page's listeners. The desktop is
// never locked out: its own actions always run, and takeBack() ends a
// listener's control at once.
class ControlDesk {
public:
    // 0: nobody holds it.
    int holder() const { return holder_; }
    bool controls(int session) const { return session != 0 && holder_ == session; }
    // Hands control to `session` when nobody else holds it; false while
    // another listener does (only the desktop takes it from them).
    bool take(int session);
    // Gives it back; false when `session` did not hold it.
    bool release(int session);
    // The session ended: control goes with it.
    void leave(int session) { release(session); }
    // The desktop takes it back; true when a listener held it.
    bool takeBack();
    // "you", "other" or "nobody", as `session` sees it.
    QString seenBy(int session) const;

private:
    int holder_ = 0;
};

// The texts of refusals the page shows.
QString notInControlText();
QString heldByOtherText();
QString wrongPasswordText();

// Checks a command from the page against the receiver table: the command
// must be one the page may send, and its arguments pass the table's own
// checks. Empty: admitted; otherwise the refusal.
QString checkPageCommand(const commands::CommandTable& table, const QString& name, const QStringList& args);

QByteArray toFrame(const QJsonObject& o);

}  // namespace web
