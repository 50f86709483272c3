#pragma once

#include "FormsWaitCursor.h"
#include "ProgressDisplay.h"
#include "run/FrontEnd.h"
#include "run/MaintenanceLogic.h"

#include <QWidget>

#include <memory>

class OpenFileDialog;
class ProgressLog;
class StopDuringWork;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The program's one window: the controls at fixed places, the dialog, the busy
// pointer, and the maintenance logic it owns, which reaches the window only as its
// front end.
class TForm1 : public QWidget, public FrontEnd {
    Q_OBJECT
public:
    // `passwords` must outlive the window.
    explicit TForm1(PasswordSettings& passwords);
    ~TForm1() override;

    // The event handlers of the buttons and of the dialog's acceptance.
    void btnSelBancoClick();
    void btnProcedimentoClick();
    void odDirBaseCanClose();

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
    void Log(const QString& line) override;
    void JobRunning(Job job, bool running) override;
    void ServerLine(Job job, const QString& line) override;
    void ShowProgress(const Progress& progress) override;
    void Show(const Outcome& outcome) override;
    bool Ask(const QString& question) override;
    bool OfferRescue(const QString& question) override;
    void SetActivity(Activity activity) override;
    void Recognised(std::optional<SystemLabel> system) override;
    bool StopRequested() const override;

private:
    // Start and Exit together.
    void HabilitaBotoes(bool bHabilitar);
    // The port and the path are filled in; false after the notice that says which is not.
    bool ValidaCampos();
    // The port typed in edtPorta, read once for all the window does with it; nothing when
    // it is no port.
    std::optional<int> TypedPort() const;
    void CreateControls();
    void CreateSystemLabels();
    void CreateProcedureGroup();
    void FitItemsInColumns(int columnWidth);
    void SetTabOrder();
    void KeepTabStopOnTheChosenProcedure();
    void BindEvents();
    void FormCreate();
    void btnSairClick();
    void SetSystemLabelBold(SystemLabel label, bool bold);

    MaintenanceLogic logic_;
    QButtonGroup* procedureItems_;
    ProgressLog* log_;
    StopDuringWork* stop_;
    std::unique_ptr<ProgressDisplay> progress_;
};
