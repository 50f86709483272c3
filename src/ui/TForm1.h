#pragma once

#include "FormsWaitCursor.h"
#include "MaintenanceLogic.h"

#include <QWidget>

class OpenFileDialog;
class ProgressLog;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The program's one window: the controls at fixed places, the dialog, the busy
// pointer, and the maintenance operations wired to them.
class TForm1 : public QWidget, public MaintenanceLogic {
    Q_OBJECT
public:
    // `passwords` must outlive the window.
    explicit TForm1(PasswordSettings& passwords);
    ~TForm1() override;

    // The progress handlers of Backup and Restore.
    void BackupProgress(FbService* ASender, const QString& AMessage);
    void RestoreProgress(FbService* ASender, const QString& AMessage);

    // Controls and components, by the names the program's texts use.
    QLabel* Label1;
    QLabel* Label4;
    QLineEdit* edtPorta;
    QLabel* Label3;
    QLineEdit* edtDirBanco;
    QToolButton* btnSelBanco;
    QGroupBox* rdgProc;
    QGroupBox* GroupBox1;
    QLabel* lblKORV;
    QLabel* lblKORVFotos;
    QLabel* lblFileServer;
    QLabel* lblDuv;
    QLabel* lblMek;
    QLabel* lblMekArq;
    QLabel* lblBav;
    QLabel* lblBavFotos;
    QLabel* lblFep;
    QLabel* lblJUX;
    QLabel* lblWALP;
    QLabel* lblZor;
    QLabel* lblPuv;
    QLabel* lblKeb;
    QPlainTextEdit* mmoProgresso;
    QPushButton* btnProcedimento;
    QPushButton* btnSair;
    OpenFileDialog* odDirBase;
    FormsWaitCursor FDGUIxWaitCursor1;

protected:
    QString PortText() const override;
    void FocusPort() override;
    QString DirBancoText() const override;
    void SetDirBancoText(const QString& text) override;
    int ProcIndex() const override;
    void SetProcIndex(int index) override;
    void ClearLog() override;
    void AppendLog(const QString& line) override;
    void SetStartEnabled(bool enabled) override;
    void HabilitaBotoes(bool bHabilitar) override;
    bool ExecuteDialog() override;
    QString DialogPath() const override;
    void SetSystemLabelBold(SystemLabel label, bool bold) override;

    bool StopRequested() const override;
    void EndAfterStop(const QString& report, bool succeeded) override;

    void ShowInformation(const QString& text) override;
    void ShowError(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowNotice(const QString& text) override;

private:
    void CreateControls();
    void CreateSystemLabels();
    void CreateProcedureGroup();
    void FitItemsInColumns(int columnWidth);
    void SetTabOrder();
    void KeepTabStopOnTheChosenProcedure();
    void BindEvents();
    void FormCreate(void* Sender);
    void btnSairClick(void* Sender);
    QLabel* SystemLabelWidget(SystemLabel label) const;

    QButtonGroup* procedureItems_;
    ProgressLog* log_;
};
