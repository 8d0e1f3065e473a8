#pragma once
// Keeps a window alive while one of its handlers runs. Closing marks the
// window closed; it is deleted (later) once no handler of it is on the
// stack, so a handler that waited for the receiver never returns into a
// destroyed window.

#include <QPointer>
#include <QWidget>

class WindowLife {
public:
    explicit WindowLife(QWidget* w) : w_(w) {}

    class Scope {
    public:
        explicit Scope(WindowLife& life) : life_(life) { ++life_.running_; }
        ~Scope() {
            if (--life_.running_ == 0 && life_.closed_ && life_.w_) life_.w_->deleteLater();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WindowLife& life_;
    };

    bool closed() const { return closed_; }
    bool busy() const { return running_ > 0; }
    void close() {
        closed_ = true;
        if (running_ == 0 && w_) w_->deleteLater();
    }

private:
    QPointer<QWidget> w_;
    int running_ = 0;
    bool closed_ = false;
};
