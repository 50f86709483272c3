#include "ProgressDisplay.h"

#include "WindowTexts.h"
#include "texts/LogicTexts.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>

namespace {

// Per mille, so that the bar moves smoothly on a wide strip.
constexpr int kBarSteps = 1000;

} // namespace

ProgressDisplay::ProgressDisplay(QWidget& window)
    : window_(window), title_(window.windowTitle()), bar_(new QProgressBar(&window))
{
    bar_->setObjectName(QStringLiteral("pbProgresso"));
    // Left of Começar, level with it: no control of the window moves or is covered.
    bar_->setGeometry(24, 422, 292, 25);
    bar_->setRange(0, kBarSteps);
    bar_->setAlignment(Qt::AlignCenter);
    bar_->hide();
}

void ProgressDisplay::Begin()
{
    Show({});
    bar_->show();
}

void ProgressDisplay::Show(const Progress& progress)
{
    const int value = progress.fraction ? int(*progress.fraction * kBarSteps) : 0;
    // The text is the format's own: no placeholder of QProgressBar's is in it.
    const QString text = ProgressText(progress.fraction, progress.secondsLeft);
    if (value != bar_->value() || text != bar_->format()) {
        bar_->setValue(value);
        bar_->setFormat(text);
        // A service call holds the event loop: the bar is painted now, as the log is.
        QCoreApplication::sendPostedEvents(&window_, QEvent::UpdateRequest);
    }
    const std::optional<int> percent =
        progress.fraction ? std::optional<int>(WholePercent(*progress.fraction)) : std::nullopt;
    if (percent == percent_) return;
    percent_ = percent;
    window_.setWindowTitle(percent ? ProgressTitle(*percent, title_) : title_);
    // The entry shows a bar only once there is a percentage.
    launcher_.Show(percent ? progress.fraction : std::nullopt);
}

void ProgressDisplay::End()
{
    bar_->hide();
    bar_->reset();
    window_.setWindowTitle(title_);
    if (percent_) launcher_.Show(std::nullopt);
    percent_.reset();
}
