#pragma once
// A page's side of the WebSocket for the tests: it keeps every message
// the server sends and waits (with an upper bound) for the one wanted.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>

#include <functional>
#include <memory>
#include <vector>

namespace webtest {

constexpr int kWaitMs = 5000;  // an upper bound only; every wait ends on its condition

class PageClient {
public:
    explicit PageClient(const QString& origin) : ws_(std::make_unique<QWebSocket>(origin)) {
        QObject::connect(ws_.get(), &QWebSocket::textMessageReceived, [this](const QString& t) {
            messages.push_back(QJsonDocument::fromJson(t.toUtf8()).object());
        });
        QObject::connect(ws_.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), [this] { failed_ = true; });
        QObject::connect(ws_.get(), &QWebSocket::disconnected, [this] { failed_ = true; });
        QObject::connect(ws_.get(), &QWebSocket::binaryMessageReceived, [this](const QByteArray& b) {
            ++binaries;
            binaryBytes += b.size();
        });
    }

    bool open(quint16 port) {
        ws_->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        (void)QTest::qWaitFor([&] { return failed_ || ws_->state() == QAbstractSocket::ConnectedState; }, kWaitMs);
        return ws_->state() == QAbstractSocket::ConnectedState;
    }
    // True when the server closed it (or never opened it) within the bound.
    bool closed() {
        return QTest::qWaitFor([&] { return ws_->state() == QAbstractSocket::UnconnectedState; }, kWaitMs);
    }

    void send(const QJsonObject& o) { ws_->sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))); }
    void command(const QString& name, const QStringList& args) {
        QJsonArray a;
        for (const QString& s : args) a.append(s);
        send(QJsonObject{{"type", "command"}, {"name", name}, {"args", a}});
    }

    // The first message from `from` on of the type (and passing `pred`),
    // waiting for it; an empty object when none came. Moves `from` past it.
    QJsonObject next(const QString& type, const std::function<bool(const QJsonObject&)>& pred = {}) {
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                for (; seen_ < messages.size(); ++seen_) {
                    const QJsonObject& m = messages[seen_];
                    if (m.value("type").toString() == type && (!pred || pred(m))) {
                        found = m;
                        ++seen_;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }
    // The latest state message's control as this page sees it.
    QString control() const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->value("type").toString() == "state") return it->value("control").toString();
        return QString();
    }

    QWebSocket& socket() { return *ws_; }
    std::vector<QJsonObject> messages;
    int binaries = 0;
    qint64 binaryBytes = 0;

private:
    std::unique_ptr<QWebSocket> ws_;
    size_t seen_ = 0;
    bool failed_ = false;
};

}  // namespace webtest
