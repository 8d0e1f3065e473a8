#pragma once
// serve --web: the arguments that start the web page beside (or instead
// of) the rigctld server, and the server they set up.

#include "link/command_table.h"

#include <memory>

class Receiver;
class QObject;

namespace serveweb {

// --web [ADDR:]PORT, --web-password-file FILE, --cert FILE, --key FILE,
// --input NAME (the sound input the page plays).
std::vector<commands::Argument> arguments();
bool wanted(const commands::Args& a);
// Starts the web server on the receiver, as the arguments say; reads the
// receiver's status first so the page opens on what the receiver holds.
// Throws CommandFailed. The server lives as long as the object returned.
std::unique_ptr<QObject> start(Receiver& rx, const commands::Args& a, commands::Reply& reply);

}  // namespace serveweb
