#pragma once
// The web page in the desktop program: the web server over the program's
// receiver, started, stopped or moved as SetUp says ("Web page", its
// address and password), or on the address --web names for the run. It
// tells the main window what to show, and lets the listener at the
// receiver take control back from a page.

#include "net/listen_address.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Receiver;
struct Settings;
namespace web {
class WebServer;
}

class WebControl : public QObject {
    Q_OBJECT
public:
    explicit WebControl(Receiver& rx, QObject* parent = nullptr);
    ~WebControl() override;

    // For this run, serve on `at` whatever SetUp says.
    void setOverride(const rigctl::ListenAddress& at) { override_ = at; }
    // Serves, stops or moves as the settings (or the override) say.
    void apply(const Settings& settings);
    void stop();

    bool serving() const;
    web::WebServer* server() const { return server_.get(); }
    // For the status line: "Web page on http://127.0.0.1:8073/, 1 listener",
    // with the warning when it listens beyond this computer, why it cannot
    // serve, or "" when it is off.
    QString statusText() const;
    bool pageHoldsControl() const;
    void takeControlBack();

signals:
    void changed();

private:
    struct Where {
        rigctl::ListenAddress at;
        QString passwordHash;
        bool operator==(const Where& o) const {
            return at.address == o.at.address && at.port == o.at.port && passwordHash == o.passwordHash;
        }
    };
    void serveAt(const Where& w);

    Receiver& rx_;
    std::optional<rigctl::ListenAddress> override_;
    std::unique_ptr<web::WebServer> server_;
    std::optional<Where> where_;
    QString failure_;
};
