#pragma once
// The web page's pieces of the desktop's own windows: the frame of SetUp
// that turns the page on, names its address and sets its password, and
// the part of the main window's status line that shows who listens and
// lets the listener at the receiver take control back.

#include <QGroupBox>
#include <QWidget>

struct AppShell;
class WebControl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// SetUp's "Web page" frame. Every change goes into the settings at once,
// as in the rest of SetUp; the password goes in only as its salted hash.
class WebSetupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit WebSetupBox(AppShell& shell, QWidget* parent = nullptr);
    void showSettings();

private:
    void checkAddress();
    void setPassword();
    void clearPassword();

    AppShell& shell_;
    QCheckBox* on_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* set_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* passwordState_ = nullptr;
};

// In the main window's status line: the page's address and listeners, and
// "Take control back" while a page's listener controls the receiver.
class WebStatusStrip : public QWidget {
    Q_OBJECT
public:
    explicit WebStatusStrip(WebControl* web, QWidget* parent = nullptr);
    QString text() const;

private:
    void showState();

    WebControl* web_;
    QLabel* label_ = nullptr;
    QPushButton* takeBack_ = nullptr;
};
