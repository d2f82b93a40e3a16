/*
 * Two float fields edit the initial depth and the segment length kept in the dialog. showEvent
 * shows the stored values, and accept takes them back and closes only when both are numbers.
 */
#include "depth_calc_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "number_field.h"
#include "yes_cancel.h"

namespace orv::app {

CDepthCalcDlg::CDepthCalcDlg(QWidget* parent)
    : QDialog(parent),
      m_initialEdit(new NumberField(orv::StoredType::Float)),
      m_segmentEdit(new NumberField(orv::StoredType::Float))
{
    setWindowTitle(QStringLiteral("Auto Depth"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Inital Depth")), 0, 0, Qt::AlignRight);
    grid->addWidget(m_initialEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Segment length")), 1, 0, Qt::AlignRight);
    grid->addWidget(m_segmentEdit, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    m_yes = AddYesCancel(this, layout);
}

void CDepthCalcDlg::showEvent(QShowEvent* event)
{
    m_initialEdit->showFloat(m_initialDepth);
    m_segmentEdit->showFloat(m_segmentLength);
    QDialog::showEvent(event);
    // The first field gets the focus after the base show has run.
    m_initialEdit->startHere();
}

void CDepthCalcDlg::accept()
{
    const auto initial = m_initialEdit->take();
    // Without a number the dialog stays open and nothing is stored.
    if (!initial) return;
    m_initialDepth = static_cast<float>(*initial);
    const auto segment = m_segmentEdit->take();
    // Here the initial depth has already been stored even though the dialog stays open.
    if (!segment) return;
    m_segmentLength = static_cast<float>(*segment);
    QDialog::accept();
}

}  // namespace orv::app
