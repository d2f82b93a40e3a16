#pragma once
// The status bar's six panes: command prompts, the status text, the progress bar
// (0..100, always exactly over its pane), and the three lock indicators. On a narrow
// window the progress pane gives up width first, so the prompts of pane 0 stay readable.

#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace orv::app {

class StatusPanes : public QObject
{
    Q_OBJECT

public:
    static constexpr int kProgressPaneWidth = 400;  // when there is room
    static constexpr int kProgressPaneMinWidth = 80;
    static constexpr int kPromptPaneMinWidth = 200;  // pane 0 keeps at least this much
    static constexpr int kStatusPaneMinWidth = 180;

    explicit StatusPanes(QStatusBar* bar);

    // Pane 1; repainted at once so it shows even while a long step runs. statusText() is
    // the whole text, which the pane may show shortened.
    void SetStatusText(const QString& text);
    QString statusText() const;
    void SetProgress(int percent);
    int progress() const;

    QStatusBar* bar() const { return m_bar; }
    QWidget* progressPane() const;
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* pane(int index) const;  // panes 1, 3, 4, 5

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeProgressBar();
    void fitPanes();

    QStatusBar* m_bar;
    QString m_statusText = QStringLiteral("Ready");
    QLabel* m_statusPane;
    class ProgressPane;
    ProgressPane* m_progressPane;
    QProgressBar* m_progressBar;
    QLabel* m_capPane;
    QLabel* m_numPane;
    QLabel* m_scrlPane;
};

}  // namespace orv::app
