/*
 * Compares the newly shown window with fixed expectations: classes, captions, pixel positions,
 * fonts, focus, Tab order and pictures. Two tables hold the places of controls and labels, and the
 * tests look each one up by object name, so moving or renaming a control means changing its row
 * too. Later tests resize the window or send it keys and clicks, then check what must stay the
 * same.
 */
#include "FormFixture.h"
#include "OpenFileDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using WindowLayout = FormFixture;

// A control expected directly on the form. `kind` is the exact class name and `caption` is UTF-8
// text.
struct ControlPlace {
    const char* name;
    const char* kind;
    const char* caption;
    // Left, top, width and height in the form's coordinates. A QRect's right edge is left + width
    // - 1, so edtPorta, at 24 and 65 wide, ends at pixel 88.
    QRect geometry;
};

// Read by the placement test and again by the resize test, which expects the same geometry at
// another window size.
const ControlPlace kControls[] = {
    {"edtPorta", "QLineEdit", "", {24, 86, 65, 21}},
    {"edtDirBanco", "QLineEdit", "", {24, 139, 193, 21}},
    {"btnSelBanco", "QToolButton", "", {223, 139, 26, 21}},
    {"rdgProc", "QGroupBox", "Procedimento", {24, 178, 225, 43}},
    {"GroupBox1", "QGroupBox", "Sistemas Diponíveis", {264, 67, 233, 154}},
    {"mmoProgresso", "QPlainTextEdit", "", {24, 227, 473, 169}},
    {"btnProcedimento", "QPushButton", "Começar", {326, 422, 75, 25}},
    {"btnSair", "QPushButton", "Sair", {422, 422, 75, 25}},
    {"pbProgresso", "QProgressBar", "", {24, 422, 292, 25}},
};

// Labels take the size of their caption; the table gives where they begin.
struct LabelPlace {
    const char* name;
    // Object name of the direct parent, which also sets the origin of `position`. lblKORV at (11,
    // 21) inside GroupBox1, itself at (264, 67), begins at (275, 88) in the window.
    const char* parent;
    const char* caption;
    QPoint position;
    // Pixels, not points, so the expected size does not depend on the screen's resolution.
    int fontPixels;
};

// Positions are compared exactly and do not follow a strict grid: lblMekArq stands at y 116, but
// lblPuv in the other column at 117. Names and captions may differ too, as lblFep shows LUV.
const LabelPlace kLabels[] = {
    {"Label1", "Form1", "Utilitario de Restore/Backup", {86, 8}, 27},
    {"Label4", "Form1", "Porta do Firebird", {24, 70}, 11},
    {"Label3", "Form1", "Caminho do Banco de Dados", {24, 123}, 11},
    {"lblKORV", "GroupBox1", "KORV", {11, 21}, 11},
    {"lblKORVFotos", "GroupBox1", "KORV - FOTOS", {11, 40}, 11},
    {"lblFileServer", "GroupBox1", "KORV - FILESERVER", {11, 59}, 11},
    {"lblDuv", "GroupBox1", "DUV", {11, 78}, 11},
    {"lblMek", "GroupBox1", "MEK", {11, 97}, 11},
    {"lblMekArq", "GroupBox1", "MEK - ARQUIVOS", {11, 116}, 11},
    {"lblBav", "GroupBox1", "BAV", {11, 135}, 11},
    {"lblBavFotos", "GroupBox1", "BAV - FOTOS", {155, 21}, 11},
    {"lblFep", "GroupBox1", "LUV", {155, 40}, 11},
    {"lblJUX", "GroupBox1", "JUX", {155, 59}, 11},
    {"lblWALP", "GroupBox1", "WALP", {155, 78}, 11},
    {"lblZor", "GroupBox1", "ZOR", {155, 97}, 11},
    {"lblPuv", "GroupBox1", "PUV", {155, 117}, 11},
    {"lblKeb", "GroupBox1", "KEB", {155, 135}, 11},
};

// Each widget class keeps its visible text behind a different getter; both button kinds in the
// table go through QAbstractButton. The last return matches no caption in the table, so a control
// of an unforeseen class fails the comparison instead of passing as one with an empty caption.
QString Caption(QWidget* control)
{
    if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    if (auto* bar = qobject_cast<QProgressBar*>(control)) return bar->text();
    return QStringLiteral("<no caption>");
}

// Looks at style only; family and size are compared separately by the tests.
bool Plain(const QFont& font) { return !font.bold() && !font.italic() && !font.underline() && !font.strikeOut(); }

// The list follows the order in which the buttons were added as children, which the tests rely on
// as the item index: 0 Backup, 1 Restaurar, 2 Reindexar.
QList<QRadioButton*> ProcedureItems(const TForm1& form) { return form.rdgProc->findChildren<QRadioButton*>(); }

} // namespace

TEST_F(WindowLayout, ControlsHaveTheirNameKindCaptionAndPlace)
{
    for (const ControlPlace& control : kControls) {
        SCOPED_TRACE(control.name);
        auto* widget = form->findChild<QWidget*>(QLatin1String(control.name));
        ASSERT_NE(widget, nullptr);
        // The run-time class gives its own name here, so a subclass with its own meta-object fails
        // although the casts in Caption would accept it.
        EXPECT_STREQ(widget->metaObject()->className(), control.kind);
        // The parent has to be the form itself, because geometry() is relative to the parent and
        // the table counts from the form's corner.
        EXPECT_EQ(widget->parentWidget(), form.get());
        EXPECT_EQ(Caption(widget), QString::fromUtf8(control.caption));
        EXPECT_EQ(widget->geometry(), control.geometry);
    }
}

TEST_F(WindowLayout, LabelsBeginAtTheirPlaceAndFitTheirCaption)
{
    for (const LabelPlace& place : kLabels) {
        SCOPED_TRACE(place.name);
        auto* label = form->findChild<QLabel*>(QLatin1String(place.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget()->objectName(), QLatin1String(place.parent));
        EXPECT_EQ(label->text(), QString::fromUtf8(place.caption));
        EXPECT_EQ(label->pos(), place.position);
        // The table holds no sizes for labels: each must be exactly as large as its text needs in
        // its font, neither cut nor padded.
        EXPECT_EQ(label->size(), label->sizeHint());
        // pixelSize() gives -1 for a font set in points, so this also requires that the size was
        // set in pixels.
        EXPECT_EQ(label->font().pixelSize(), place.fontPixels);
        EXPECT_TRUE(Plain(label->font()));
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
}

// Tests reach controls both through the form's members and by object name; this ties the two
// together, so that swapped pointers or names show up here. The dialog odDirBase is included
// although it has no row in kControls.
TEST_F(WindowLayout, MembersAreTheNamedControls)
{
    const std::pair<QWidget*, const char*> members[] = {
        {form->Label1, "Label1"},
        {form->Label4, "Label4"},
        {form->edtPorta, "edtPorta"},
        {form->Label3, "Label3"},
        {form->edtDirBanco, "edtDirBanco"},
        {form->btnSelBanco, "btnSelBanco"},
        {form->rdgProc, "rdgProc"},
        {form->GroupBox1, "GroupBox1"},
        {form->lblKORV, "lblKORV"},
        {form->lblKORVFotos, "lblKORVFotos"},
        {form->lblFileServer, "lblFileServer"},
        {form->lblDuv, "lblDuv"},
        {form->lblMek, "lblMek"},
        {form->lblMekArq, "lblMekArq"},
        {form->lblBav, "lblBav"},
        {form->lblBavFotos, "lblBavFotos"},
        {form->lblFep, "lblFep"},
        {form->lblJUX, "lblJUX"},
        {form->lblWALP, "lblWALP"},
        {form->lblZor, "lblZor"},
        {form->lblPuv, "lblPuv"},
        {form->lblKeb, "lblKeb"},
        {form->mmoProgresso, "mmoProgresso"},
        {form->btnProcedimento, "btnProcedimento"},
        {form->btnSair, "btnSair"},
        {form->odDirBase, "odDirBase"},
    };
    for (const auto& [member, name] : members) EXPECT_EQ(member->objectName(), QLatin1String(name));
}

// A line edit has no caption of its own, so Qt gives screen readers the text of the label whose
// buddy it is. The expected names of the two edits are therefore the captions of Label4 and
// Label3, and a changed caption changes what is read out. The folder button shows no text and
// needs an explicit accessible name.
TEST_F(WindowLayout, ScreenReadersNameTheEditsByTheirCaptionsAndTheFolderButton)
{
    EXPECT_EQ(form->Label4->buddy(), form->edtPorta);
    EXPECT_EQ(form->Label3->buddy(), form->edtDirBanco);
    EXPECT_EQ(form->btnSelBanco->accessibleName(), QStringLiteral("Selecionar o banco de dados"));
    const std::pair<QWidget*, const char*> named[] = {
        {form->edtPorta, "Porta do Firebird"},
        {form->edtDirBanco, "Caminho do Banco de Dados"},
        {form->btnSelBanco, "Selecionar o banco de dados"},
    };
    for (const auto& [control, name] : named) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(name));
    }
}

TEST_F(WindowLayout, WindowIsCaptionedSizedCentredAndNotMaximisable)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Utilitario de Restore/Backup"));
    EXPECT_EQ(form->size(), QSize(524, 469));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    for (Qt::WindowType hint :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)); // the frame stays resizable
    // The two distances together may be one pixel, because halving an odd remainder rounds. In an
    // area 801 pixels wide, a window of 524 that starts at 138 has its centre at 399 and the area
    // has its own at 400.
    const QPoint offset = form->geometry().center() - form->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 1);
    EXPECT_EQ(form->backgroundRole(), QPalette::Button);
    EXPECT_TRUE(form->autoFillBackground());
}

TEST_F(WindowLayout, ControlsKeepTheirPlaceWhenTheWindowIsResized)
{
    form->resize(800, 640);
    for (const ControlPlace& control : kControls)
        EXPECT_EQ(form->findChild<QWidget*>(QLatin1String(control.name))->geometry(), control.geometry) << control.name;
    // Now the window is smaller than its content. btnSair at (422, 422) lies wholly outside 300 by
    // 200 and still must not be moved or shrunk.
    form->resize(300, 200);
    EXPECT_EQ(form->btnSair->geometry(), QRect(422, 422, 75, 25));
}

TEST_F(WindowLayout, FontsAreTahomaOrItsStandIn)
{
    // This font is the one asked for; QFontInfo below tells which one the system really uses.
    const QFont font = form->font();
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_TRUE(Plain(font));
    // A default font with the same style hint shows what this machine picks for sans serif, so the
    // test also passes where Tahoma is not installed.
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    const QString shown = QFontInfo(font).family();
    EXPECT_TRUE(shown == QStringLiteral("Tahoma") || shown == QFontInfo(sans).family()) << shown.toStdString();
    EXPECT_EQ(form->GroupBox1->font(), font);
    EXPECT_EQ(form->Label1->font().family(), QStringLiteral("Tahoma"));
}

TEST_F(WindowLayout, ProcedureItemsStandSideBySideWithBackupChosen)
{
    const QList<QRadioButton*> items = ProcedureItems(*form);
    ASSERT_EQ(items.size(), 3);
    const char* captions[] = {"Backup", "Restaurar", "Reindexar"};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(captions[index]);
        EXPECT_EQ(items[index]->text(), QLatin1String(captions[index]));
        EXPECT_EQ(items[index]->isChecked(), index == 0);
        // Both rectangles are in rdgProc's coordinates: rect() begins at (0, 0) and the items are
        // its children.
        EXPECT_TRUE(form->rdgProc->rect().contains(items[index]->geometry()));
        EXPECT_LE(items[index]->sizeHint().width(), items[index]->width()); // the caption is whole
        if (index > 0) {
            EXPECT_EQ(items[index]->y(), items[0]->y());
            // The distance between the first two items is the measure for the others, so no pixel
            // values are fixed here.
            EXPECT_EQ(items[index]->x() - items[index - 1]->x(), items[1]->x() - items[0]->x());
            // right() is the last pixel inside the item, so neighbours may touch but not overlap:
            // an item at 8 and 70 wide ends at 77, and the next may begin at 78.
            EXPECT_GT(items[index]->x(), items[index - 1]->geometry().right());
        }
    }
    EXPECT_EQ(ChosenItem(), 0);
}

TEST_F(WindowLayout, FirstShownWithEmptyFieldsAndLogAndFocusInThePort)
{
    EXPECT_TRUE(form->edtPorta->text().isEmpty());
    EXPECT_TRUE(form->edtDirBanco->text().isEmpty());
    EXPECT_TRUE(form->mmoProgresso->toPlainText().isEmpty()); // the layout's line is gone
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
    EXPECT_TRUE(form->btnSair->isEnabled());
    // The application's focus widget is set only while a window is active, so this asks more than
    // form->focusWidget(), which remembers the focus inside the form.
    EXPECT_EQ(QApplication::focusWidget(), form->edtPorta);
    EXPECT_TRUE(form->odDirBase->FileName().isEmpty());
}

TEST_F(WindowLayout, LogIsReadOnlyWrappingWithAVerticalScrollBarOnly)
{
    QPlainTextEdit* log = form->mmoProgresso;
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The log gets the focus first, so that the keys are refused for being read-only and not for
    // want of focus.
    log->setFocus();
    QTest::keyClicks(log, QStringLiteral("typed"));
    EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(WindowLayout, EditsTakeLongTexts)
{
    // 40011 characters, more than the 32767 a QLineEdit takes by default; with that limit left in
    // place setText would cut the path and the comparison would fail.
    const QString path = QStringLiteral("/dados/") + QString(40000, QLatin1Char('x')) + QStringLiteral(".FDB");
    form->edtDirBanco->setText(path);
    EXPECT_EQ(form->edtDirBanco->text(), path);
    form->edtPorta->setFocus();
    QTest::keyClicks(form->edtPorta, QStringLiteral("3050 "));
    // The port field accepts the trailing space and the ç as well: it does not restrict input to
    // digits.
    QTest::sendKeyEvent(QTest::Click, form->edtPorta, Qt::Key_Ccedilla, QStringLiteral("ç"), Qt::NoModifier);
    EXPECT_EQ(form->edtPorta->text(), QStringLiteral("3050 ç"));
}

TEST_F(WindowLayout, ButtonsAreNeitherDefaultNorCancelAndCarryNoAccessKey)
{
    // The spies have to be connected before the keys are sent, since they count only clicks that
    // come after.
    QSignalSpy start(form->btnProcedimento, &QPushButton::clicked);
    QSignalSpy exit(form->btnSair, &QPushButton::clicked);
    for (QPushButton* button : {form->btnProcedimento, form->btnSair}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    // findChildren also descends into child windows. Comparing window() with the form leaves their
    // buttons out, as only those on the form itself must be free of an access key.
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (button->window() == form.get()) {
            EXPECT_FALSE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
        }
    // Sent to the port field, these keys must neither press a button nor close the window, which
    // the visibility check confirms for Escape.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(form->edtPorta, Qt::Key(key));
    EXPECT_EQ(start.count(), 0);
    EXPECT_EQ(exit.count(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowLayout, TabVisitsTheControlsInOrderAndComesBack)
{
    struct Case {
        int procedure;
        const char* item;
    };
    // Backup comes first and last, so the last round shows that the Tab stop also returns to an
    // item that was chosen before.
    for (const Case& c : {Case{0, "Backup"}, Case{2, "Reindexar"}, Case{1, "Restaurar"}, Case{0, "Backup"}}) {
        SCOPED_TRACE(c.item);
        ChooseItem(c.procedure);
        form->edtPorta->setFocus();
        QStringList visited;
        // Six steps are one full round: the sixth lands on edtPorta, where the round began. The
        // three radio buttons count as one stop, the checked one, and btnSelBanco is no stop at
        // all.
        for (int step = 0; step < 6; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Radio buttons are noted by caption and the rest by object name; for item 1 the round
            // reads edtDirBanco, Restaurar, btnProcedimento and so on.
            visited << (qobject_cast<QRadioButton*>(focus) ? static_cast<QRadioButton*>(focus)->text()
                                                           : focus->objectName());
        }
        const QString expected =
            QStringLiteral("edtDirBanco %1 btnProcedimento btnSair mmoProgresso edtPorta").arg(QLatin1String(c.item));
        EXPECT_EQ(visited.join(u' '), expected);
        // The focus is on edtPorta again, so one step back must wrap round to the last stop, the
        // log.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), form->mmoProgresso);
    }
}

// The focus has to survive the whole click: the dialog, its cancel and the notice that follows.
TEST_F(WindowLayout, SelectButtonNeverTakesTheFocus)
{
    EXPECT_EQ(form->btnSelBanco->focusPolicy(), Qt::NoFocus);
    answers.CancelDialog();
    answers.PressInBox(QStringLiteral("OK")); // nothing chosen yet: the name is not recognised
    form->edtDirBanco->setFocus();
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(form->focusWidget(), form->edtDirBanco);
}

TEST_F(WindowLayout, PicturesArePaintedAtTheirSizes)
{
    struct Picture {
        const char* what;
        QImage image;
        QSize size;
        // Tells whether one pixel has the picture's main colour. Counting such pixels leaves room
        // for changes in the drawing that a comparison with a stored image would not.
        std::function<bool(QColor)> expected;
    };
    const Picture pictures[] = {
        {"window icon",
         form->windowIcon().pixmap(32, 32).toImage(),
         {32, 32},
         [](QColor c) { return c.alpha() == 255 && c.lightness() < 60; }}, // a dark drive
        {"folder",
         form->btnSelBanco->icon().pixmap(20, 20).toImage(),
         {20, 20},
         [](QColor c) { return c.alpha() == 255 && c.red() > 200 && c.green() > 150 && c.blue() < 120; }},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.what);
        // An icon may yield a smaller pixmap than requested, and the loops below read pixels by
        // the expected size, so a wrong size has to end the test here.
        ASSERT_EQ(picture.image.size(), picture.size);
        EXPECT_EQ(picture.image.pixelColor(0, 0).alpha(), 0); // transparent around the picture
        int matching = 0;
        for (int y = 0; y < picture.size.height(); ++y)
            for (int x = 0; x < picture.size.width(); ++x) matching += picture.expected(picture.image.pixelColor(x, y));
        // More than a fifth must match, in whole numbers: over 204 of the icon's 1024 pixels and
        // over 80 of the folder's 400.
        EXPECT_GT(matching, picture.size.width() * picture.size.height() / 5);
    }
    EXPECT_EQ(form->btnSelBanco->iconSize(), QSize(20, 20));
}
