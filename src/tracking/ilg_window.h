#pragma once
// "ILG": connects one ILGRadio dBASE table (LW/MW or SW), lets the user
// step through it, and converts it into a tracking file. The conversion
// itself is the core's; the window disables what could start a second one
// or close the window while it runs.

#include "tracking/dbf_table.h"

#include <QWidget>
#include <array>

class AppContext;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class IlgWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* WebSite = "www.ilgradio.com";

    IlgWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~IlgWindow() override;

    void openWindow();
    bool isClosed() const { return closed_; }
    int currentRecord() const { return current_; }

    // Handlers.
    void locate();
    void chooseDatabase(int option);
    void ConvertIlgDatabase();
    void stop() { stopRequested_ = true; }
    void exitConversion();
    // The stepping view's record navigation.
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();

signals:
    // After each converted record (for whoever follows the conversion).
    void recordConverted(int count);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void selectOption(int option);
    void disconnectDatabase();
    bool connectDatabase(int option);
    void showRecord(int record);
    void clearBoxes();

    AppContext& ctx_;
    QPushButton* locate_ = nullptr;
    QPushButton* exit_ = nullptr;
    QGroupBox* seldb_ = nullptr;
    std::array<QRadioButton*, 3> opt_{};
    QPushButton* convert_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* cnr_ = nullptr;
    QProgressBar* progress_ = nullptr;  // records gone through while converting
    QLabel* record_ = nullptr;
    QWidget* dat_ = nullptr;
    QLabel* datCaption_ = nullptr;
    std::array<QLineEdit*, 6> boxes_{};

    DbfTable table_;
    QString tableName_;
    int current_ = -1;
    bool bound_ = false;
    bool stopRequested_ = false;  // ConversionStopRequested
    bool converting_ = false;
    bool closed_ = false;
};

// The menu's opener: shows the window, or brings the open one forward.
void openIlgWindow(AppContext& ctx, QWidget* mainWindow);
