/*
 * Builds the window's controls at fixed pixel places and acts as the front end of the maintenance
 * logic it owns. A click on the start button checks the fields and hands port, path and procedure
 * to logic_.Start; the logic then speaks back through the FrontEnd overrides, which pass lines to
 * log_, figures to progress_ and the state of the work to stop_ and the buttons. Each progress
 * report also lets stop_ take input, and the logic learns of a stop by asking StopRequested. The
 * controls must exist before any of these overrides runs.
 */
#include "TForm1.h"

#include "MessageBoxes.h"
#include "OpenFileDialog.h"
#include "ProgressLog.h"
#include "StopDuringWork.h"
#include "WindowTexts.h"
#include "run/PortNumber.h"
#include "run/ProcedureTable.h"
#include "run/StopSignals.h"
#include "texts/LineEnds.h"
#include "texts/LogicTexts.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <cstdio>
#include <limits>

namespace {

// Points become pixels as pt * 96 / 72, rounded: 8 pt gives 10.67, so 11, and 20 pt gives 26.67,
// so 27. Sizes in pixels match the fixed geometries below, which are in pixels too.
constexpr int kFontPixels = 11;      // Tahoma 8 pt at 96 DPI
constexpr int kTitleFontPixels = 27; // Tahoma 20 pt at 96 DPI
constexpr int kKeptGenerations = 7;  // earlier backups a backup from the window keeps

// One table serves both to create the labels and to find them again: CreateSystemLabels stores
// each new label through `member`, and SetSystemLabelBold uses the SystemLabel value as the row's
// index. A row out of the enum's order would set the wrong name in bold.
struct SystemLabelPlace {
    QLabel* TForm1::*member;
    const char* name;
    const char* caption;
    // Pixels from the corner of GroupBox1, not of the window, as the group box is the label's
    // parent.
    int left;
    int top;
};

// In the order of SystemLabel, in two columns of the group box.
const SystemLabelPlace kSystemLabelPlaces[kSystemLabelCount] = {
    {&TForm1::lblKORV, "lblKORV", "KORV", 11, 21},
    {&TForm1::lblKORVFotos, "lblKORVFotos", "KORV - FOTOS", 11, 40},
    {&TForm1::lblFileServer, "lblFileServer", "KORV - FILESERVER", 11, 59},
    {&TForm1::lblDuv, "lblDuv", "DUV", 11, 78},
    {&TForm1::lblMek, "lblMek", "MEK", 11, 97},
    {&TForm1::lblMekArq, "lblMekArq", "MEK - ARQUIVOS", 11, 116},
    {&TForm1::lblBav, "lblBav", "BAV", 11, 135},
    {&TForm1::lblBavFotos, "lblBavFotos", "BAV - FOTOS", 155, 21},
    {&TForm1::lblFep, "lblFep", "LUV", 155, 40},
    {&TForm1::lblJUX, "lblJUX", "JUX", 155, 59},
    {&TForm1::lblWALP, "lblWALP", "WALP", 155, 78},
    {&TForm1::lblZor, "lblZor", "ZOR", 155, 97},
    {&TForm1::lblPuv, "lblPuv", "PUV", 155, 117},
    {&TForm1::lblKeb, "lblKeb", "KEB", 155, 135},
};

QFont WindowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kFontPixels);
    font.setStyleHint(QFont::SansSerif); // the stand-in where Tahoma is missing
    return font;
}

// A label sized to its caption.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The parent owns the control and deletes it, so the window's raw pointers need no delete.
template <typename Control>
Control* NewControl(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = NewControl<QPushButton>(parent, name, geometry);
    button->setText(caption);
    button->setAutoDefault(false); // the window has no default button
    return button;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = NewControl<QLineEdit>(parent, name, geometry);
    // Qt's own limit is 32767 characters, beyond which setText cuts the text; with the limit
    // lifted, a path is kept whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

} // namespace

// logic_ gets the window as its front end before the body runs, while the pointers to the controls
// are still unset; nothing may call Log, SetActivity or the like until CreateControls is done.
TForm1::TForm1(PasswordSettings& passwords) : QWidget(nullptr), logic_(*this, passwords)
{
    // A technician's backup keeps the earlier one (the nightly run's, verified) under its
    // dated name, pruned as the nightly unit prunes (--manter 7): the verified backup
    // stays, and estado names it while the newest is unverified.
    logic_.settings.keep = kKeptGenerations;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/utilitario-backup.png")));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(524, 469), screen()->availableGeometry()));

    // The order matters: SetTabOrder and BindEvents use the controls that CreateControls makes,
    // and FormCreate uses log_.
    CreateControls();
    SetTabOrder();
    BindEvents();
    FormCreate();
    edtPorta->setFocus();
}

// The members go first and QWidget's children after them, so logic_ and progress_ are destroyed
// while the controls still exist.
TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    Label1 = NewLabel(this, "Label1", kWindowTitle, 86, 8);
    QFont titleFont = font();
    titleFont.setPixelSize(kTitleFontPixels);
    Label1->setFont(titleFont);
    // NewLabel sized the label for the small font; without a second fit the large title would be
    // cut.
    Label1->adjustSize();

    Label4 = NewLabel(this, "Label4", kPortCaption, 24, 70);
    edtPorta = NewEdit(this, "edtPorta", {24, 86, 65, 21});
    Label3 = NewLabel(this, "Label3", kPathCaption, 24, 123);
    edtDirBanco = NewEdit(this, "edtDirBanco", {24, 139, 193, 21});
    // Screen readers name each edit by its caption.
    Label4->setBuddy(edtPorta);
    Label3->setBuddy(edtDirBanco);

    btnSelBanco = NewControl<QToolButton>(this, "btnSelBanco", {223, 139, 26, 21});
    // A click here leaves the focus where it was, and Tab passes the button by, which is why
    // SetTabOrder leaves it out.
    btnSelBanco->setFocusPolicy(Qt::NoFocus);
    btnSelBanco->setIcon(QIcon(QStringLiteral(":/icons/folder.png")));
    btnSelBanco->setIconSize({20, 20});
    btnSelBanco->setAccessibleName(kSelectDatabaseName);

    CreateProcedureGroup();

    GroupBox1 = NewControl<QGroupBox>(this, "GroupBox1", {264, 67, 233, 154});
    GroupBox1->setTitle(kSystemsCaption);
    CreateSystemLabels();

    mmoProgresso = NewControl<QPlainTextEdit>(this, "mmoProgresso", {24, 227, 473, 169});
    mmoProgresso->setReadOnly(true);
    mmoProgresso->setFocusPolicy(Qt::StrongFocus);
    // The box can hold the focus, so that the keyboard can scroll it; Tab must then move on to the
    // next control.
    mmoProgresso->setTabChangesFocus(true);
    mmoProgresso->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoProgresso->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoProgresso->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmoProgresso->setPlainText(QStringLiteral("mmoProgresso")); // the layout's line; FormCreate empties it
    // ProgressLog makes itself a child of the text box and is deleted with it.
    log_ = new ProgressLog(*mmoProgresso);
    stop_ = new StopDuringWork(*this);

    btnProcedimento = NewButton(this, "btnProcedimento", kStartCaption, {326, 422, 75, 25});
    btnSair = NewButton(this, "btnSair", kExitCaption, {422, 422, 75, 25});
    // ProgressDisplay takes the window's title as the plain one, so setWindowTitle must come
    // earlier. It is no QObject with a parent to delete it, hence the unique_ptr.
    progress_ = std::make_unique<ProgressDisplay>(*this);

    odDirBase = new OpenFileDialog(this);
    odDirBase->setObjectName(QStringLiteral("odDirBase"));
}

void TForm1::CreateProcedureGroup()
{
    rdgProc = NewControl<QGroupBox>(this, "rdgProc", {24, 178, 225, 43});
    rdgProc->setTitle(kProcedureCaption);
    procedureItems_ = new QButtonGroup(rdgProc);
    // Side by side in equal columns below the caption, as a radio group of one row sets them.
    const int columns = int(std::size(kProcedureItems));
    const int captionHeight = QFontMetrics(rdgProc->font()).height();
    // With three items, (225 - 10) / 3 gives columns of 71 pixels, starting at 8, 79 and 150; the
    // last ends at 221, inside the box's 225.
    const int columnWidth = (rdgProc->width() - 10) / columns;
    const int itemHeight = rdgProc->height() - captionHeight - 5;
    for (int column = 0; column < columns; ++column) {
        auto* item = new QRadioButton(kProcedureItems[column].caption, rdgProc);
        item->setGeometry(8 + column * columnWidth, captionHeight + 1, columnWidth, itemHeight);
        // The button's id is the Procedure value itself, so checkedId can be cast straight back
        // when the work starts.
        procedureItems_->addButton(item, int(kProcedureItems[column].procedure));
    }
    FitItemsInColumns(columnWidth);
    procedureItems_->button(int(Procedure::Backup))->setChecked(true);
    // Called by hand, as idToggled is connected only later, in BindEvents, and the choice just
    // made is not announced to the window.
    KeepTabStopOnTheChosenProcedure();
}

// Tries 95, 90 and so on down to 70 percent, for all items alike, until the widest caption fits.
// Captions that fit at once keep their font; if 70 is still too wide, it stays at 70.
void TForm1::FitItemsInColumns(int columnWidth)
{
    // The stand-in for Tahoma is wider; a narrower cut of it keeps every caption whole.
    QFont font = rdgProc->font();
    auto fits = [&] {
        for (QAbstractButton* item : procedureItems_->buttons())
            if (item->sizeHint().width() > columnWidth) return false;
        return true;
    };
    for (int stretch = 95; !fits() && stretch >= 70; stretch -= 5) {
        font.setStretch(stretch);
        for (QAbstractButton* item : procedureItems_->buttons()) item->setFont(font);
    }
}

void TForm1::CreateSystemLabels()
{
    for (const SystemLabelPlace& place : kSystemLabelPlaces)
        this->*place.member = NewLabel(GroupBox1, place.name, QString::fromUtf8(place.caption), place.left, place.top);
}

void TForm1::SetTabOrder()
{
    QList<QWidget*> order{edtPorta, edtDirBanco};
    for (QAbstractButton* item : procedureItems_->buttons()) order << item;
    order << btnProcedimento << btnSair << mmoProgresso;
    // Each call links one neighbouring pair, so the eight controls take seven calls, made from
    // first to last to form one chain.
    for (qsizetype index = 1; index < order.size(); ++index) setTabOrder(order[index - 1], order[index]);
}

void TForm1::KeepTabStopOnTheChosenProcedure()
{
    // Qt leaves the tab stop of a radio group on the item last focused; Tab is to land
    // on the chosen one.
    for (QAbstractButton* item : procedureItems_->buttons())
        item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm1::BindEvents()
{
    connect(btnSelBanco, &QToolButton::clicked, this, &TForm1::btnSelBancoClick);
    connect(btnProcedimento, &QPushButton::clicked, this, &TForm1::btnProcedimentoClick);
    connect(btnSair, &QPushButton::clicked, this, &TForm1::btnSairClick);
    // A change of choice toggles two items, one on and one off. The handler reads the state of all
    // items at each signal, so the last one leaves the tab stop right.
    connect(procedureItems_, &QButtonGroup::idToggled, this, &TForm1::KeepTabStopOnTheChosenProcedure);
    odDirBase->OnCanClose = [this] { odDirBaseCanClose(); };
}

void TForm1::FormCreate() { log_->Clear(); }

void TForm1::btnSairClick() { close(); }

void TForm1::btnSelBancoClick()
{
    if (odDirBase->Execute()) edtDirBanco->setText(odDirBase->FileName());
    // What a run that died left beside the database is put right before anything else.
    if (logic_.ValidaSistema(odDirBase->FileName())) logic_.PutRightInterruptedRun(TypedPort());
}

void TForm1::odDirBaseCanClose()
{
    if (const auto item = ItemForChosenFile(odDirBase->FileName()))
        procedureItems_->button(int(*item))->setChecked(true);
}

void TForm1::btnProcedimentoClick()
{
    if (ValidaCampos()) {
        log_->Clear();
        // ValidaCampos has seen a port there.
        logic_.Start({*TypedPort(), edtDirBanco->text(), Procedure(procedureItems_->checkedId())});
    }
    // Runs after a failed field check as well as after Start, so the button is usable again on
    // either path.
    btnProcedimento->setEnabled(true);
}

bool TForm1::ValidaCampos()
{
    if (edtPorta->text().isEmpty()) {
        ShowNoticeBox(kPortNotice);
        edtPorta->setFocus();
        return false;
    }
    if (!TypedPort()) {
        ShowNoticeBox(BadPortText(edtPorta->text()));
        edtPorta->setFocus();
        return false;
    }
    // Even when the dialog brings a path the answer is false: the user sees the file, and the
    // procedure it may have selected, and presses the start button again.
    if (edtDirBanco->text().isEmpty()) {
        ShowNoticeBox(kPathNotice);
        if (odDirBase->Execute()) edtDirBanco->setText(odDirBase->FileName());
        return false;
    }
    return true;
}

std::optional<int> TForm1::TypedPort() const { return ParsePort(edtPorta->text()); }

void TForm1::HabilitaBotoes(bool bHabilitar)
{
    btnProcedimento->setEnabled(bHabilitar);
    btnSair->setEnabled(bHabilitar);
}

void TForm1::Log(const QString& line) { log_->Append(line); }

void TForm1::JobRunning(Job /*job*/, bool running)
{
    running ? FDGUIxWaitCursor1.StartWait() : FDGUIxWaitCursor1.StopWait();
}

// The server's lines of both jobs go to the log as they come.
void TForm1::ServerLine(Job /*job*/, const QString& line) { log_->Append(line); }

void TForm1::ShowProgress(const Progress& progress)
{
    // Shown before the poll, so that the painting the poll lets through has the new figures.
    progress_->Show(progress);
    stop_->Poll();
}

void TForm1::Show(const Outcome& outcome)
{
    // A stop that the user did not confirm in the window came from a signal.
    if (outcome.stopped && !stop_->Requested()) {
        // No one may be at the screen to read a box: the outcome goes to standard error.
        const QString lines = WithNewlines(StoppedBySignalText(kProgramName, outcome.text));
        std::fprintf(stderr, "%s\n", lines.toLocal8Bit().constData());
        std::fflush(stderr);
        // exit only tells the event loop to end once control is back there; the return keeps the
        // boxes below from opening.
        QCoreApplication::exit(0);
        return;
    }
    switch (outcome.kind) {
    case Outcome::Notice:
    case Outcome::Stopped: // the stop the user asked for, no error
        ShowNoticeBox(outcome.text);
        break;
    case Outcome::Success:
        ShowInformationBox(outcome.text);
        break;
    case Outcome::Failure:
        ShowErrorBox(outcome.text);
        break;
    }
}

bool TForm1::Ask(const QString& question) { return ShowConfirmationBox(question); }

bool TForm1::OfferRescue(const QString& question) { return ShowConfirmationBox(question); }

void TForm1::SetActivity(Activity activity)
{
    switch (activity) {
    case Activity::Idle:
        stop_->End();
        HabilitaBotoes(true);
        progress_->End();
        break;
    case Activity::Preparing:
        // A confirmed stop stays set after its procedure; left so, StopRequested would stop the
        // next one too. The exit button stays enabled until the work itself starts.
        stop_->Reset();
        btnProcedimento->setEnabled(false);
        break;
    case Activity::Working:
        HabilitaBotoes(false);
        stop_->Begin();
        progress_->Begin();
        break;
    }
}

void TForm1::Recognised(std::optional<SystemLabel> system)
{
    // All labels are made plain first, so at most one is bold, and none when no system is
    // recognised.
    for (int label = 0; label < kSystemLabelCount; ++label) SetSystemLabelBold(SystemLabel(label), false);
    if (system) SetSystemLabelBold(*system, true);
}

void TForm1::SetSystemLabelBold(SystemLabel label, bool bold)
{
    QLabel* widget = this->*kSystemLabelPlaces[static_cast<int>(label)].member;
    QFont style = GroupBox1->font(); // no style but bold, when asked
    style.setBold(bold);
    widget->setFont(style);
    // Bold letters are wider, so the label must be fitted again or its caption would be cut.
    widget->adjustSize();
}

// Either source is enough: a signal to the process or a stop confirmed in the window.
bool TForm1::StopRequested() const { return StopSignals::Requested() || stop_->Requested(); }
