// The rigctld request parser and session on arbitrary bytes, against the
// simulated receiver in process: every command of every line is answered
// with a whole reply in a form Hamlib's clients read, the error codes are
// the soft ones only, a line over the limit ends the conversation, and the
// receiver hears only what a command that needs it sends.
#include "link/receiver.h"
#include "net/rigctl_session.h"
#include "sim/inprocess_channel.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {

bool softCode(const QByteArray& line) {
    for (const char* ok : {"RPRT 0", "RPRT -1", "RPRT -11", "RPRT -20"})
        if (line == ok) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "rigctl_session_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    InProcessChannel channel;
    ReceiverLink link(&channel);
    link.setTimeoutMs(20);
    FrontPanel panel;
    Receiver rx(link, panel);
    rigctl::Session session;
    session.feed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    size_t steps = 0;
    while (session.hasStep() && !session.overflow()) {
        if (++steps > size + 1) std::abort();  // every step takes a byte at least
        const qsizetype before = channel.sent().size();
        const rigctl::Step s = session.next(&rx);
        if (channel.sent().size() != before) std::abort();  // nothing sent before its turn
        QByteArray reply = s.reply;
        if (s.next == rigctl::Step::Next::RunThenReply) {
            if (!s.command || !s.command->usesReceiver) std::abort();
            rigctl::Result result;
            try {
                result = session.run(s, rx);
            } catch (const ReceiverSilent&) {
                result = rigctl::Result::fail(rigctl::NotPowered);
            }
            reply = rigctl::Session::reply(s, result);
        }
        if (s.next == rigctl::Step::Next::NoReply) {
            if (!reply.isEmpty()) std::abort();
            continue;
        }
        if (reply.isEmpty() || !reply.endsWith('\n')) std::abort();
        // A code ends the reply where there is one, and it is a soft one;
        // extended replies always end with theirs.
        const qsizetype code = reply.lastIndexOf("RPRT ");
        if (code >= 0 && !softCode(reply.mid(code).chopped(1))) std::abort();
        if (s.request.extended && s.command && s.command->longName != QLatin1String("chk_vfo") && code < 0)
            std::abort();
        if (s.next == rigctl::Step::Next::ReplyAndClose) break;
    }
    return 0;
}
