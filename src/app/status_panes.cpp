#include "status_panes.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace orv::app {
namespace {

QLabel* MakePane(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The progress pane: as wide as the status bar can spare, between the two limits.
class StatusPanes::ProgressPane : public QLabel
{
public:
    using QLabel::QLabel;

    void setPreferredWidth(int width)
    {
        if (width == m_width) return;
        m_width = width;
        updateGeometry();
    }
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {kProgressPaneMinWidth, QLabel::minimumSizeHint().height()}; }

private:
    int m_width = kProgressPaneWidth;
};

StatusPanes::StatusPanes(QStatusBar* bar) : QObject(bar), m_bar(bar)
{
    // Pane 0 is the status bar's own message area (command prompts). The others are
    // permanent, so a prompt never hides them.
    m_statusPane = MakePane(m_statusText, bar);
    m_statusPane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_progressPane = new ProgressPane(QStringLiteral("Progress Bar"), bar);
    m_progressPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_progressPane->setAlignment(Qt::AlignCenter);
    m_progressPane->setMinimumWidth(kProgressPaneMinWidth);
    m_progressPane->setMaximumWidth(kProgressPaneWidth);
    m_progressBar = new QProgressBar(m_progressPane);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressPane->installEventFilter(this);
    bar->installEventFilter(this);

    m_capPane = MakePane(QStringLiteral("CAP"), bar);
    m_numPane = MakePane(QStringLiteral("NUM"), bar);
    m_scrlPane = MakePane(QStringLiteral("SCRL"), bar);
    // The lock states of the keyboard are not known to a portable program: the
    // indicators stay greyed.
    for (QLabel* lock : {m_capPane, m_numPane, m_scrlPane}) lock->setEnabled(false);

    bar->addPermanentWidget(m_statusPane);
    bar->addPermanentWidget(m_progressPane);
    bar->addPermanentWidget(m_capPane);
    bar->addPermanentWidget(m_numPane);
    bar->addPermanentWidget(m_scrlPane);
    placeProgressBar();
    fitPanes();
}

void StatusPanes::SetStatusText(const QString& text)
{
    m_statusText = text;
    m_statusPane->setToolTip(text);
    fitPanes();
    m_statusPane->repaint();
}

QString StatusPanes::statusText() const
{
    return m_statusText;
}

void StatusPanes::SetProgress(int percent)
{
    m_progressBar->setValue(percent);
}

int StatusPanes::progress() const
{
    return m_progressBar->value();
}

QWidget* StatusPanes::progressPane() const
{
    return m_progressPane;
}

QLabel* StatusPanes::pane(int index) const
{
    switch (index) {
    case 1: return m_statusPane;
    case 3: return m_capPane;
    case 4: return m_numPane;
    case 5: return m_scrlPane;
    default: return nullptr;
    }
}

bool StatusPanes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_progressPane && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeProgressBar();
    if (watched == m_bar && event->type() == QEvent::Resize) fitPanes();
    return QObject::eventFilter(watched, event);
}

void StatusPanes::fitPanes()
{
    // What the status text and the progress bar share once pane 0 and the locks have theirs.
    // A long status text does not take pane 0's room either: it is shortened with "..." (the
    // whole text is in the pane's tool tip).
    const int width = m_bar->width();
    int locks = 0;
    for (QLabel* lock : {m_capPane, m_numPane, m_scrlPane}) locks += lock->sizeHint().width();
    const int spacing = 6 * std::max(m_bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing), 4) + 24;
    const int room = width - locks - spacing - kPromptPaneMinWidth;
    const int statusMax = std::max(kStatusPaneMinWidth, std::min(width * 2 / 5, room - kProgressPaneMinWidth));
    constexpr int kTextMargin = 12;
    const QFontMetrics metrics = m_statusPane->fontMetrics();
    const int statusWidth =
        std::clamp(metrics.horizontalAdvance(m_statusText) + kTextMargin, kStatusPaneMinWidth, statusMax);
    m_statusPane->setFixedWidth(statusWidth);
    m_statusPane->setText(metrics.elidedText(m_statusText, Qt::ElideRight, statusWidth - kTextMargin));
    m_progressPane->setPreferredWidth(std::clamp(room - statusWidth, kProgressPaneMinWidth, kProgressPaneWidth));
}

void StatusPanes::placeProgressBar()
{
    m_progressBar->setGeometry(m_progressPane->rect());
}

}  // namespace orv::app
