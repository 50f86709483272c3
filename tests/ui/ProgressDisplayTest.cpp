// How far a running procedure is, as the window shows it: the bar beside the buttons,
// its text and the window's title, from the start of the work to its end.
#include "FormFixture.h"

#include <QProgressBar>

namespace {

const QString kTitle = QStringLiteral("Utilitario de Restore/Backup");

QProgressBar* Bar(const TForm1& form) { return form.findChild<QProgressBar*>(QStringLiteral("pbProgresso")); }

// One progress report and the texts the window should then show. The strings are UTF-8, with
// characters such as `…` and `—`, so they are read back with fromUtf8.
struct ProgressCase {
    const char* what;
    Progress progress;
    const char* barText;
    const char* title;
};

// Percentages are cut, not rounded: 0.999 shows 99 %. Minutes are rounded up: 185 s is a little
// over 3 minutes and shows as 4. Without a fraction there is no percentage in the title, and
// without a time the bar shows the percentage alone.
const ProgressCase kCases[] = {
    {"NoEstimate", {}, "estimando…", "Utilitario de Restore/Backup"},
    {"Start", {0.0, std::nullopt}, "0 %", "0 % - Utilitario de Restore/Backup"},
    {"NoTimeLeft", {0.42, std::nullopt}, "42 %", "42 % - Utilitario de Restore/Backup"},
    {"MinutesLeft", {0.42, 185}, "42 % — faltam 4 min", "42 % - Utilitario de Restore/Backup"},
    {"NearlyDone", {0.999, 2}, "99 % — faltam 2 s", "99 % - Utilitario de Restore/Backup"},
};

class ProgressDisplayTest : public FormFixture, public testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressDisplayTest, BarAndTitleShowTheProgressUntilTheWorkEnds)
{
    const ProgressCase& c = GetParam();
    QProgressBar* bar = Bar(*form);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    AsFrontEnd().SetActivity(Activity::Working);
    EXPECT_TRUE(bar->isVisible());
    // Starting work shows the bar at once, before any progress has been reported.
    EXPECT_EQ(bar->text(), QStringLiteral("estimando…"));
    AsFrontEnd().ShowProgress(c.progress);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QString::fromUtf8(c.barText));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.title));
    // The filled part is the fraction done, to the bar's step.
    EXPECT_NEAR(double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()),
                c.progress.fraction.value_or(0), 0.001);

    AsFrontEnd().SetActivity(Activity::Idle);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(form->windowTitle(), kTitle);
    // The next procedure starts again without an estimate.
    AsFrontEnd().SetActivity(Activity::Working);
    // Catches a percentage left over from the finished procedure, in the bar or in the title.
    EXPECT_EQ(bar->text(), QStringLiteral("estimando…"));
    EXPECT_EQ(form->windowTitle(), kTitle);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressDisplayTest, testing::ValuesIn(kCases), NamedByWhat());

using ProgressBarPlace = FormFixture;

TEST_F(ProgressBarPlace, TheShownBarCoversNoControlAndMovesNone)
{
    QList<QRect> before;
    const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Taken before the work starts, while the bar is still hidden, so any shift caused by showing
    // it appears as a difference below.
    for (QWidget* control : controls) before << control->geometry();
    AsFrontEnd().SetActivity(Activity::Working);
    // 3600 s is exactly one hour, which gives the long form with hours and minutes for the width
    // check at the end.
    AsFrontEnd().ShowProgress({0.5, 3600});
    QProgressBar* bar = Bar(*form);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(form->rect().contains(bar->geometry()));
    for (qsizetype index = 0; index < controls.size(); ++index) {
        QWidget* control = controls[index];
        EXPECT_EQ(control->geometry(), before[index]) << control->objectName().toStdString();
        // The bar would overlap itself, and hidden controls cannot be covered. Their positions are
        // still compared above.
        if (control != bar && control->isVisible()) {
            EXPECT_FALSE(control->geometry().intersects(bar->geometry())) << control->objectName().toStdString();
        }
    }
    // The whole text fits the bar.
    EXPECT_EQ(bar->text(), QStringLiteral("50 % — faltam 1 h 00 min"));
    // The width depends on the font in use, so it is measured with the bar's own metrics.
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->text()), bar->contentsRect().width());
}

} // namespace
