#include "net/receiver_actions.h"

#include "link/receiver_gate.h"

#include <QPointer>

void ReceiverActions::run(std::function<void()> action, std::function<void(Outcome)> done) {
    GateAction a;
    a.title = QStringLiteral("Network request");
    // A client hears of a silent receiver in its reply; the windows' own
    // message is for the listener's actions.
    a.reportSilence = false;
    a.whileOperation = WhileOperation::Run;
    a.owner = this;
    // The completion belongs to the server: once it is gone (the program
    // ends with requests waiting), nobody is left to answer.
    link_.gate().submit(a, std::move(action), [self = QPointer<ReceiverActions>(this), done = std::move(done)](const GateOutcome& o) {
        if (!self) return;
        switch (o.status) {
        case GateOutcome::Done:
            done(Outcome::Answered);
            break;
        case GateOutcome::Silent:
            done(Outcome::Silent);
            break;
        default:
            done(Outcome::Refused);
            break;
        }
    });
}
