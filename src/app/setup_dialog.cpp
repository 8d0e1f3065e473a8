/*
 * Builds the setup window and ties its controls to the shared settings in the application context.
 * Clicks write straight into those settings, text boxes write when they lose the focus, and
 * showSettings carries values the other way, so it must follow a change made behind the controls,
 * as after a reset. Leaving by OK, Save, Escape or the close box ends in accept, whose signal
 * makes the network, web and schedule services take up the settings. Of these ways out, Save alone
 * goes on to write settings files.
 */
#include "app/setup_dialog.h"

#include "app/about_window.h"
#include "app/app_shell.h"
#include "app/net_control.h"
#include "app/web_control.h"
#include "app/web_widgets.h"
#include "app/schedule_control.h"
#include "context/data_folder.h"
#include "app/panel_widgets.h"
#include "context/settings_file.h"
#include "common/numtext.h"
#include "common/ui_guards.h"
#include "link/serial_channel.h"
#include "link/tables.h"
#include "recording/recording_setup_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

// The base class runs first, so the line edit has finished its own focus handling before a slot
// connected to left changes the text or opens a message.
void SetupField_Edit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    emit left();
}

namespace {

// Whole numbers such as the port and the area are kept as floats; rounding to nearest, rather than
// truncating, makes 2.9999 read as 3.
int rounded(float v) { return int(std::lround(v)); }

// The setting a text field edits.
void storeField(Settings& s, SetupField f, const QString& text) {
    // No checking happens here: the text is stored as it stands, and checkField stores the default
    // over it when it is rejected.
    switch (f) {
    case SetupField::Dir: s.DirPath = text; break;
    case SetupField::Latitude: s.RxLatitude = text; break;
    case SetupField::Longitude: s.RxLongitude = text; break;
    case SetupField::LtUtc: s.value(Settings::LtUtcIndex) = float(setupFieldNumber(f, text)); break;
    default:
        // The four capacity fields follow one another in both the enum and the settings, so the
        // distance from DimBdx is the offset: DimLog is 2 further on and lands at DimBdxIndex + 2.
        s.value(Settings::DimBdxIndex + (int(f) - int(SetupField::DimBdx))) = float(setupFieldNumber(f, text));
        break;
    }
}

QGroupBox* frame(const QString& title, QLayout* inner) {
    auto* box = new QGroupBox(title);
    box->setLayout(inner);
    return box;
}

}  // namespace

// Each control is created, connected and then placed. The order matters in places: edit() returns
// null until the field loop has run, and showSettings at the end needs the controls to exist.
SetupDialog::SetupDialog(AppShell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      shell_(shell) {
    setObjectName(QStringLiteral("setup"));
    setWindowTitle(QStringLiteral("Set Up"));
    setModal(true);
    setStyleSheet(panelstyle::windowSheet());
    Settings& s = shell_.ctx.settings;

    // Serial port: each option with the device it means.
    auto* portGrid = new QGridLayout;
    auto* portGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        ports_[i] = new QRadioButton(QStringLiteral("COM%1:").arg(i + 1));
        ports_[i]->setObjectName(QStringLiteral("opt_ComP%1").arg(i));
        portGroup->addButton(ports_[i], i);
        auto* device = new QLabel(SerialChannel::deviceForPort(i + 1));
        device->setObjectName(QStringLiteral("lbl_ComDev%1").arg(i));
        device->setEnabled(false);
        portGrid->addWidget(ports_[i], i, 0);
        portGrid->addWidget(device, i, 1);
    }
    if (!shell_.deviceOverride.isEmpty()) {
        auto* note = new QLabel(QStringLiteral("This run uses:\n%1").arg(shell_.deviceOverride));
        note->setObjectName(QStringLiteral("lbl_ComOverride"));
        portGrid->addWidget(note, 4, 0, 1, 2);
    }
    // Button ids run from 0 to 3 while the setting counts ports from 1: a click on COM3 has id 2
    // and stores 3. idClicked answers the user's clicks, not setChecked, so showSettings can set
    // the buttons without writing back.
    connect(portGroup, &QButtonGroup::idClicked, this,
            [this](int id) { shell_.ctx.settings.value(Settings::CommPortIndex) = float(id + 1); });

    auto* optionCol = new QVBoxLayout;
    const char* optionCaptions[] = {"Power ON at Start", "Power OFF at Exit", "NO RX", "Enable Editor"};
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QCheckBox(QString::fromLatin1(optionCaptions[i]));
        options_[i]->setObjectName(QStringLiteral("chk_Prop%1").arg(i));
        optionCol->addWidget(options_[i]);
        // The options sit at consecutive settings indexes from 3, so box 2, NO RX, is index 5;
        // showSettings reads them back with the same i + 3.
        connect(options_[i], &QCheckBox::clicked, this,
                [this, i](bool on) { shell_.ctx.settings.value(i + 3) = on ? 1.0f : 0.0f; });
    }
    // The live S-meter on the main window, read twice a second.
    smeter_ = new QCheckBox(QStringLiteral("S-meter"));
    smeter_->setObjectName(QStringLiteral("chk_SMeter"));
    smeter_->setAccessibleName(QStringLiteral("Live S-meter on the main window"));
    smeter_->setToolTip(QStringLiteral("Reads the signal level about twice a second for the main window"));
    optionCol->addWidget(smeter_);
    connect(smeter_, &QCheckBox::clicked, this, [this](bool on) { shell_.ctx.settings.SMeter = on; });

    auto* areaGrid = new QGridLayout;
    auto* areaGroup = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        areas_[i] = new QRadioButton(QString::fromLatin1(tables::TargetAreaCodes[i]));
        areas_[i]->setObjectName(QStringLiteral("opt_ta%1").arg(i));
        areaGroup->addButton(areas_[i], i);
        areaGrid->addWidget(areas_[i], i / 3, i % 3);
    }
    connect(areaGroup, &QButtonGroup::idClicked, this,
            [this](int id) { shell_.ctx.settings.value(Settings::TargetAreaIndex) = float(id); });

    // Pairs each field with its object name. The position in edits_ comes from the enum value, not
    // from the order of these rows.
    const struct {
        SetupField field;
        const char* name;
    } fields[] = {
        {SetupField::Dir, "txt_dir"},         {SetupField::LtUtc, "txt_td"},
        {SetupField::Latitude, "txt_rxlat"},  {SetupField::Longitude, "txt_rxlong"},
        {SetupField::DimBdx, "txt_dim0"},     {SetupField::DimOwn, "txt_dim1"},
        {SetupField::DimLog, "txt_dim2"},     {SetupField::DimIlg, "txt_dim3"},
    };
    for (const auto& f : fields) {
        auto* e = new SetupField_Edit;
        e->setObjectName(QString::fromLatin1(f.name));
        edits_[int(f.field)] = e;
        const SetupField field = f.field;
        connect(e, &SetupField_Edit::left, this, [this, field] { checkField(field); });
    }
    edit(SetupField::Dir)->setMinimumWidth(260);
    edit(SetupField::Dir)->setToolTip(QStringLiteral("The data folder, for example %1")
                                          .arg(datafolder::defaultDataFolder()));

    auto single = [](QWidget* w) {
        auto* l = new QVBoxLayout;
        l->addWidget(w);
        return l;
    };
    auto* dims = new QHBoxLayout;
    const char* dimCaptions[] = {"DIM BDX", "DIM OWN", "DIM LOG", "DIM ILG"};
    for (int i = 0; i < 4; ++i) {
        edit(dimField(i))->setMaximumWidth(70);
        dims->addWidget(frame(QString::fromLatin1(dimCaptions[i]), single(edit(dimField(i)))));
    }

    // Network control: rigctld clients (loggers, decoders) on this
    // computer reach the receiver through the program.
    netControl_ = new QCheckBox(QStringLiteral("Serve rigctld clients"));
    netControl_->setObjectName(QStringLiteral("chk_NetControl"));
    netControl_->setToolTip(QStringLiteral("Other programs connect with: rigctl -m 2 -r 127.0.0.1:PORT"));
    netPort_ = new QSpinBox;
    netPort_->setObjectName(QStringLiteral("txt_NetPort"));
    // Setting the range lifts the spin box's initial 0 to 1 and signals that change, so it has to
    // come before valueChanged is connected; otherwise merely opening the dialog would overwrite
    // NetPort with 1.
    netPort_->setRange(1, 65535);
    netPort_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* portLabel = new QLabel(QStringLiteral("Port 127.0.0.1:"));
    portLabel->setBuddy(netPort_);
    auto* netRow = new QHBoxLayout;
    netRow->addWidget(netControl_);
    netRow->addStretch(1);
    netRow->addWidget(portLabel);
    netRow->addWidget(netPort_);
    connect(netControl_, &QCheckBox::clicked, this, [this](bool on) { shell_.ctx.settings.NetControl = on; });
    connect(netPort_, &QSpinBox::valueChanged, this, [this](int port) { shell_.ctx.settings.NetPort = port; });
    // Whichever way the dialog is left, the program serves as it now says.
    connect(this, &QDialog::accepted, this, [this] {
        // A service may be absent, hence the tests. The slot runs inside accept(), so the services
        // have been given the settings before accept() returns to save().
        if (shell_.net) shell_.net->apply(shell_.ctx.settings);
        if (shell_.web) shell_.web->apply(shell_.ctx.settings);
        if (shell_.schedule) shell_.schedule->apply(shell_.ctx.settings);
    });
    web_ = new WebSetupBox(shell_);

    auto* reset = new QPushButton(QStringLiteral("Reset"));
    reset->setObjectName(QStringLiteral("cmd_reset"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmd_OK"));
    auto* saveButton = new QPushButton(QStringLiteral("Save"));
    saveButton->setObjectName(QStringLiteral("cmd_Save"));
    // With auto-default left on, Enter in a text box would press one of these buttons and could
    // close the dialog.
    for (QPushButton* b : {reset, ok, saveButton}) b->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &SetupDialog::reset);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(saveButton, &QPushButton::clicked, this, &SetupDialog::save);

    auto* grid = new QGridLayout(this);
    grid->addWidget(frame(QStringLiteral("CommPort"), portGrid), 0, 0, 2, 1);
    grid->addWidget(frame(QStringLiteral("Program Options"), optionCol), 0, 1);
    grid->addWidget(frame(QStringLiteral("RX Target Area"), areaGrid), 1, 1);
    grid->addWidget(frame(QStringLiteral("Dir Path"), single(edit(SetupField::Dir))), 2, 0, 1, 2);
    auto* place = new QHBoxLayout;
    place->addWidget(frame(QStringLiteral("LT-UTC"), single(edit(SetupField::LtUtc))));
    place->addWidget(frame(QStringLiteral("RX Latitude"), single(edit(SetupField::Latitude))));
    place->addWidget(frame(QStringLiteral("RX Longitude"), single(edit(SetupField::Longitude))));
    grid->addLayout(place, 3, 0, 1, 2);
    grid->addLayout(dims, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(saveButton);
    grid->addWidget(frame(QStringLiteral("Network control"), netRow), 5, 0, 1, 2);
    grid->addWidget(web_, 6, 0, 1, 2);
    recSchedule_ = new QCheckBox(QStringLiteral("Run the recording schedule while the program is open"));
    recSchedule_->setObjectName(QStringLiteral("chk_RecSchedule"));
    recSchedule_->setAccessibleName(recSchedule_->text());
    recScheduleLog_ = new QCheckBox(QStringLiteral("Add a log record for each scheduled recording"));
    recScheduleLog_->setObjectName(QStringLiteral("chk_RecScheduleLog"));
    recScheduleLog_->setAccessibleName(recScheduleLog_->text());
    connect(recSchedule_, &QCheckBox::clicked, this, [this](bool on) { shell_.ctx.settings.RecSchedule = on; });
    connect(recScheduleLog_, &QCheckBox::clicked, this, [this](bool on) { shell_.ctx.settings.RecScheduleLog = on; });
    auto* schedCol = new QVBoxLayout;
    schedCol->addWidget(recSchedule_);
    schedCol->addWidget(recScheduleLog_);
    grid->addWidget(frame(QStringLiteral("Recording schedule"), schedCol), 7, 0, 1, 2);
    recording_ = new RecordingSetupFrame(shell_.ctx.settings);
    grid->addWidget(recording_, 8, 0, 1, 2);
    grid->addLayout(buttons, 9, 0, 1, 2);

    (void)s;
    showSettings();
    adjustSize();
    setFixedSize(sizeHint());
    centreOnScreen(this);
}

void SetupDialog::showSettings() {
    const Settings& s = shell_.ctx.settings;
    const int port = rounded(s.value(Settings::CommPortIndex)) - 1;
    for (int i = 0; i < 4; ++i) ports_[i]->setChecked(i == port);
    if (port < 0 || port > 3) {
        // No option stands for the value: show none chosen.
        ports_[0]->group()->setExclusive(false);
        // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted while
        // clearing and then restored.
        for (auto* b : ports_) b->setChecked(false);
        ports_[0]->group()->setExclusive(true);
    }
    for (int i = 0; i < 4; ++i) options_[i]->setChecked(rounded(s.value(i + 3)) != 0);
    const int area = rounded(s.value(Settings::TargetAreaIndex));
    // Here exclusivity is lifted each time, which covers an area outside 0 to 8 without a separate
    // case: no button matches and none stays chosen.
    areas_[0]->group()->setExclusive(false);
    for (int i = 0; i < 9; ++i) areas_[i]->setChecked(i == area);
    areas_[0]->group()->setExclusive(true);
    edit(SetupField::Dir)->setText(s.DirPath);
    edit(SetupField::LtUtc)->setText(numtext::plainSingle(s.LtUtc()));
    edit(SetupField::Latitude)->setText(s.RxLatitude);
    edit(SetupField::Longitude)->setText(s.RxLongitude);
    for (int i = 0; i < 4; ++i) edit(dimField(i))->setText(numtext::plainSingle(s.value(Settings::DimBdxIndex + i)));
    smeter_->setChecked(s.SMeter);
    netControl_->setChecked(s.NetControl);
    recSchedule_->setChecked(s.RecSchedule);
    recScheduleLog_->setChecked(s.RecScheduleLog);
    web_->showSettings();
    {
        // Unlike clicked, valueChanged also fires for setValue. With it blocked, a stored port
        // outside 1 to 65535 is shown clamped but is not written back to the settings.
        const QSignalBlocker quiet(netPort_);
        netPort_->setValue(s.NetPort);
    }
    if (recording_) recording_->showSettings();
    update();
}

void SetupDialog::checkField(SetupField f) {
    if (checking_) return;  // the focus moving for our own message box
    checking_ = true;
    // Clears the flag on each way out, the early return for an accepted text included, so a later
    // focus change is checked again.
    struct Done {
        bool& b;
        ~Done() { b = false; }
    } done{checking_};

    Settings& s = shell_.ctx.settings;
    SetupField_Edit* e = edit(f);
    storeField(s, f, e->text());
    if (setupFieldAccepts(f, e->text())) return;
    const SetupFieldRule& rule = setupFieldRule(f);
    e->setText(rule.defaultText);
    // The setting takes the default at once, so a rejected entry can never
    // reach the settings file.
    storeField(s, f, rule.defaultText);
    // The message names the box, whose default is now in it.
    shell_.ctx.prompter.tell(QStringLiteral("Default"),
                             QStringLiteral("%1: %2\nSet to %3.").arg(rule.boxName, rule.message, rule.defaultText),
                             PromptIcon::Warning);
    // Brings the user back to the corrected box. The box that had gained the focus loses it here,
    // and as checking_ is still set, that loss starts no second check.
    e->setFocus();
}

void SetupDialog::reject() {
    // Escape and the close box leave as OK does: every change is in the
    // settings already. A box being typed into is checked first, as leaving
    // it for the OK button would.
    if (auto* e = qobject_cast<SetupField_Edit*>(focusWidget())) {
        // The index in edits_ is the field's enum value, so finding the box gives the field to
        // check. A rejected text has become the default by the time checkField returns, and the
        // dialog still closes.
        for (int i = 0; i < int(edits_.size()); ++i)
            if (edits_[i] == e) checkField(SetupField(i));
        // checking_ is still set here when this call arrived while another check's message is
        // open; that check is left to finish. A dialog no longer visible was closed during the
        // message and is not accepted twice.
        if (checking_ || !isVisible()) return;
    }
    accept();
}

void SetupDialog::reset() {
    AppContext& ctx = shell_.ctx;
    // Taken before reading, as the file may bring another DirPath; the notice below then still
    // names the file that was read. The folder is the one now in the settings, saved or not.
    const QString path = datafolder::settingsFileIn(ctx.settings.DirPath);
    settingsfile::ReadOutcome r;
    {
        // The inner block ends the busy cursor before a message waits for the user.
        BusyCursor busy;
        r = settingsfile::read(path, ctx.settings);
    }
    if (!r.ok)
        ctx.prompter.tell(QStringLiteral("Reset"),
                          QStringLiteral("The settings file could not be read:\n%1\nThe settings stay as they are.")
                              .arg(r.error),
                          PromptIcon::Warning);
    // Lines the file does not have keep what the dialog showed; values it
    // holds that cannot be used are told, as they became the defaults.
    r.missing.clear();
    if (const QString notice = r.notice(path); !notice.isEmpty())
        ctx.prompter.tell(QStringLiteral("Reset"), notice, PromptIcon::Warning);
    showSettings();
}

void SetupDialog::save() {
    AppContext& ctx = shell_.ctx;
    // Closing comes first, so the services are given the new settings before a file is touched,
    // and a failed write leaves those settings in use.
    accept();
    // The data folder's file, and the files the program reads at start, so
    // the next start finds these settings however it is started.
    QStringList targets{datafolder::settingsFileIn(ctx.settings.DirPath)};
    const QString home = QDir(datafolder::defaultDataFolder()).filePath(settingsfile::FileName);
    for (const QString& other : {shell_.startupSettingsFile, home}) {
        // The data folder's file is a target whether or not it exists; the other two are rewritten
        // only where they already exist, so saving does not scatter new files.
        if (other.isEmpty() || !QFileInfo::exists(other)) continue;
        bool same = false;
        // Absolute paths are compared, so a relative name for the same file is recognised and
        // listed once. With the default data folder and no separate startup file, home equals the
        // first target and the list stays at one.
        for (const QString& t : targets) same = same || QFileInfo(t).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
        if (!same) targets << other;
    }
    // All or none: a file that cannot be written leaves every one as it was.
    QString error;
    bool saved = false;
    {
        BusyCursor busy;
        saved = settingsfile::writeAll(targets, ctx.settings, &error);
    }
    if (!saved) {
        ctx.prompter.tell(QStringLiteral("Save INI"),
                          QStringLiteral("The settings could not be saved:\n%1\nNothing was changed: every settings "
                                         "file is as it was.")
                              .arg(error),
                          PromptIcon::Warning);
        return;
    }
    ctx.prompter.tell(QStringLiteral("Save INI"), QStringLiteral("New INI data is now saved"), PromptIcon::Warning);
}
