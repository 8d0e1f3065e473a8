/*
 * Provides the setup group for the web page and the status strip that shows how the page is doing.
 * The group edits the on switch, the address and the password hash in the shared settings and
 * starts nothing itself: the setup dialog applies them when it is accepted. The strip works the
 * other way, asking WebControl for its text on each changed signal and passing a click on its
 * button back to it.
 */
#include "app/web_widgets.h"

#include "app/app_shell.h"
#include "app/web_control.h"
#include "net/listen_address.h"
#include "web/web_password.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


WebSetupBox::WebSetupBox(AppShell& shell, QWidget* parent) : QGroupBox(QStringLiteral("Web page"), parent), shell_(shell) {
    setObjectName(QStringLiteral("fra_Web"));
    setAccessibleName(QStringLiteral("Web page"));

    on_ = new QCheckBox(QStringLiteral("Serve the web page"));
    on_->setObjectName(QStringLiteral("chk_WebPage"));
    on_->setAccessibleName(QStringLiteral("Serve the receiver's page to web browsers"));
    connect(on_, &QCheckBox::clicked, this, [this](bool on) { shell_.ctx.settings.WebOn = on; });

    address_ = new QLineEdit;
    // Checked when the listener leaves it or presses Enter.
    connect(address_, &QLineEdit::editingFinished, this, &WebSetupBox::checkAddress);
    address_->setObjectName(QStringLiteral("txt_WebAddress"));
    address_->setAccessibleName(QStringLiteral("Web page address, [address:]port"));
    address_->setToolTip(QStringLiteral("127.0.0.1:8073 serves this computer only; another address needs a password"));
    address_->setMaximumWidth(180);
    auto* addressLabel = new QLabel(QStringLiteral("Address"));
    addressLabel->setBuddy(address_);

    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("txt_WebPassword"));
    password_->setAccessibleName(QStringLiteral("New web page password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("new password"));
    password_->setMaximumWidth(160);
    set_ = new QPushButton(QStringLiteral("Set password"));
    set_->setObjectName(QStringLiteral("cmd_WebPassword"));
    set_->setAccessibleName(QStringLiteral("Set the web page password"));
    clear_ = new QPushButton(QStringLiteral("Clear"));
    clear_->setObjectName(QStringLiteral("cmd_WebPasswordClear"));
    clear_->setAccessibleName(QStringLiteral("Clear the web page password"));
    // Enter in the password box sets the password through returnPressed; auto-default buttons
    // would let the dialog press one as well.
    for (QPushButton* b : {set_, clear_}) b->setAutoDefault(false);
    connect(set_, &QPushButton::clicked, this, &WebSetupBox::setPassword);
    connect(password_, &QLineEdit::returnPressed, this, &WebSetupBox::setPassword);
    connect(clear_, &QPushButton::clicked, this, &WebSetupBox::clearPassword);
    passwordState_ = new QLabel;
    passwordState_->setObjectName(QStringLiteral("lbl_WebPassword"));

    auto* top = new QHBoxLayout;
    top->addWidget(on_);
    top->addStretch(1);
    top->addWidget(addressLabel);
    top->addWidget(address_);
    auto* second = new QHBoxLayout;
    second->addWidget(password_);
    second->addWidget(set_);
    second->addWidget(clear_);
    second->addWidget(passwordState_, 1);
    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addLayout(second);
    showSettings();
}

void WebSetupBox::showSettings() {
    const Settings& s = shell_.ctx.settings;
    on_->setChecked(s.WebOn);
    address_->setText(s.WebAddress);
    // The hash alone tells whether a password exists; the password itself is not kept, so there is
    // nothing to show but this state.
    const bool set = !s.WebPasswordHash.isEmpty();
    passwordState_->setText(set ? QStringLiteral("A password is set.")
                                : QStringLiteral("No password: this computer only."));
    clear_->setEnabled(set);
}

void WebSetupBox::checkAddress() {
    rigctl::ListenAddress at;
    QString error;
    Settings& s = shell_.ctx.settings;
    if (rigctl::parseListenAddress(address_->text(), &at, &error)) {
        // The setting and the box both take the address rebuilt from its parsed parts, so they
        // agree with each other rather than with what was typed.
        s.WebAddress = rigctl::listenAddressText(at.address, at.port);
        address_->setText(s.WebAddress);
        return;
    }
    // The default goes in before the message opens. The message takes the focus, which can raise
    // editingFinished again, and that second check then finds the default instead of the rejected
    // text.
    s.WebAddress = Settings::DefaultWebAddress;
    address_->setText(s.WebAddress);
    shell_.ctx.prompter.tell(QStringLiteral("Default"),
                             QStringLiteral("The web page's address is [address:]port: %1. It is %2 again.")
                                 .arg(error, Settings::DefaultWebAddress),
                             PromptIcon::Warning);
}

void WebSetupBox::setPassword() {
    const QString pw = password_->text();
    // Emptied before anything else, so the typed password does not stay in the box. An empty entry
    // leaves the present hash alone; removing it is clearPassword's work.
    password_->clear();
    if (pw.isEmpty()) return;
    // A different hash counts as a different place in WebControl, so once the dialog is accepted a
    // running server is replaced and its pages have to connect again.
    shell_.ctx.settings.WebPasswordHash = webpass::hashPassword(pw);
    showSettings();
}

void WebSetupBox::clearPassword() {
    shell_.ctx.settings.WebPasswordHash.clear();
    showSettings();
}

WebStatusStrip::WebStatusStrip(WebControl* web, QWidget* parent) : QWidget(parent), web_(web) {
    setObjectName(QStringLiteral("web_status"));
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lbl_web"));
    takeBack_ = new QPushButton(QStringLiteral("Take control back"));
    takeBack_->setObjectName(QStringLiteral("cmd_WebTakeBack"));
    takeBack_->setAccessibleName(QStringLiteral("Take control back from the web page"));
    // Reached by Tab but not focused by a click, so taking control back with the mouse leaves the
    // keyboard focus where it was.
    takeBack_->setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 8, 0);
    row->addWidget(label_);
    row->addWidget(takeBack_);
    if (web_) {
        connect(web_, &WebControl::changed, this, &WebStatusStrip::showState);
        connect(takeBack_, &QPushButton::clicked, web_, &WebControl::takeControlBack);
    }
    showState();
}

QString WebStatusStrip::text() const { return label_->text(); }

void WebStatusStrip::showState() {
    const QString text = web_ ? web_->statusText() : QString();
    label_->setText(text);
    label_->setAccessibleName(text);
    takeBack_->setVisible(web_ && web_->pageHoldsControl());
    // Empty text means the page is off or there is no WebControl, so the strip hides; a failure
    // has text and keeps it visible.
    setVisible(!text.isEmpty());
}
