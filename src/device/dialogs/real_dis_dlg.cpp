/*
 * Shows the eight live sensor values in large read-only fields and emits closed() however the
 * dialog ends. The constructor lays out the fields, then calls applyTypeSize with ever smaller
 * type until the dialog fits its screen. ShowSample keeps the sample and fills the fields from
 * RealtimeTexts. Each program-driven show clears the fields until the next sample arrives.
 */
#include "orv/device_dialogs/real_dis_dlg.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

#include "orv/device/dialog_rules.h"
#include "orv/device_dialogs/dialog_units.h"
#include "orv/qt/utf8_text.h"

using namespace orv::device;

namespace {

constexpr int kTypePoints = 36;
constexpr int kSmallestTypePoints = 10;

}  // namespace

CRealDisDlg::CRealDisDlg(QWidget* parent) : ButtonlessDialog(parent), m_grid(new QGridLayout(this))
{
    setWindowTitle(QStringLiteral("Realtime Data"));

    // Two columns of four: INC AZI GTF MTF on the left, GT MT DIP TEMP on the right.
    QGridLayout* grid = m_grid;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // kRealtimeLabels supplies both the label and the object name, and its index matches the
        // RealtimeTexts order.
        const QString label = QString::fromLatin1(kRealtimeLabels[i].data(), kRealtimeLabels[i].size());
        auto* edit = new QLineEdit(this);
        edit->setObjectName(label);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFocusPolicy(Qt::NoFocus);
        auto* l = new QLabel(label, this);
        l->setBuddy(edit);
        // Index i goes to row i % 4 and column (i / 4) * 2, so i = 5 lands at row 1, column 2.
        const int row = static_cast<int>(i % 4), col = static_cast<int>(i / 4) * 2;
        grid->addWidget(l, row, col);
        grid->addWidget(edit, row, col + 1);
        m_fields[i] = edit;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Sizes tried are 36, 34 and so on down to 10 points. The last size applied stays, so 10
    // points is kept even if it still does not fit.
    for (int points = kTypePoints; !applyTypeSize(points) && points > kSmallestTypePoints; points -= 2) {
    }
}

bool CRealDisDlg::applyTypeSize(int points)
{
    setFont(DialogFont({QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Micro Hei")}, points));
    const int fieldWidth = DialogUnitsToPixels(font(), 52, 0).width();
    for (QLineEdit* edit : m_fields) edit->setMinimumWidth(fieldWidth);
    m_grid->setHorizontalSpacing(DialogUnitsToPixels(font(), 4, 0).width());
    // Invalidating the layout makes totalMinimumSize reflect the new font and widths.
    m_grid->invalidate();
    const QSize size = DialogUnitsToPixels(font(), 179, 79).expandedTo(m_grid->totalMinimumSize());
    resize(size);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen known, the first size tried is kept.
    if (!screen) return true;
    // Room for the title bar and the window frame.
    const QSize room = screen->availableGeometry().size() - QSize(32, 64);
    return size.width() <= room.width() && size.height() <= room.height();
}

void CRealDisDlg::ShowSample(const orv::SensorSample& sample)
{
    m_sample = sample;
    const std::array<std::string, 8> texts = RealtimeTexts(sample);
    for (std::size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->setText(orv::QStringFromUtf8(texts[i]));
}

void CRealDisDlg::showEvent(QShowEvent* event)
{
    // Values from an earlier showing are not live: the fields fill with the next sample.
    if (!event->spontaneous()) {
        // Without this, values left from an earlier showing would look live.
        for (QLineEdit* f : m_fields) f->clear();
    }
    ButtonlessDialog::showEvent(event);
}

void CRealDisDlg::done(int result)
{
    // Visibility is read before done() hides the dialog, so a done() on a dialog already hidden
    // emits nothing.
    const bool wasShown = isVisible();
    ButtonlessDialog::done(result);
    if (wasShown) emit closed();
}
