#pragma once
// "ILGfind": locates the folder that holds the ILGRadio dBASE files with a
// drive list, a folder list and a file list. "OK" is enabled only while
// the file list holds a file.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class IlgFindDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* Pattern = "ilgsdata.dbf;ilgadata.dbf";

    IlgFindDialog(const QString& startFolder, QWidget* parent = nullptr);

    // The folder list's folder.
    QString folder() const { return folder_; }
    // Choosing a drive (index into the drive list) and a folder.
    void chooseDrive(int index);
    void setFolder(const QString& path);
    QStringList files() const;

private:
    void fillFolders();
    void fillFiles(bool applyOkRule);

    QComboBox* drives_ = nullptr;
    QLabel* path_ = nullptr;
    QListWidget* dirs_ = nullptr;
    QListWidget* files_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString folder_;
};
