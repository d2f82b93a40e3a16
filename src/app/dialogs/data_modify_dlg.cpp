/*
 * Seven float fields edit the compensations kept in the dialog's members. showEvent copies the
 * members into the fields, accept copies the fields back, and compensation() packs the members
 * into an orv::Compensation. Index i ties label i, field i and member i together.
 */
#include "data_modify_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "number_field.h"
#include "yes_cancel.h"

namespace orv::app {
namespace {

constexpr const char* kLabels[7] = {"INC Compensation", "AZI Compensation", "GTF Compensation", "MTF Compensation",
                                    "GT Compensation",  "MT Compensation",  "DIP Compensation"};

}  // namespace

CDataModifyDlg::CDataModifyDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Modify"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type in compensation value")));
    layout->addWidget(new QLabel(QStringLiteral("New Data = Origin Data + Compensation")));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        // The compensations are added to values the records keep as floats.
        m_fields[std::size_t(i)] = new NumberField(orv::StoredType::Float);
        grid->addWidget(new QLabel(QString::fromLatin1(kLabels[i])), i, 0);
        grid->addWidget(m_fields[std::size_t(i)], i, 1);
    }
    layout->addLayout(grid);

    m_yes = AddYesCancel(this, layout);
}

// Pointers in the order of kLabels and m_fields, so showEvent and accept can walk all three by one
// index.
std::array<double*, 7> CDataModifyDlg::members()
{
    return {&m_incComp, &m_aziComp, &m_gtfComp, &m_mtfComp, &m_gtComp, &m_mtComp, &m_dipComp};
}

orv::Compensation CDataModifyDlg::compensation() const
{
    orv::Compensation c;
    c.inc = m_incComp;
    c.azi = m_aziComp;
    c.gtf = m_gtfComp;
    c.mtf = m_mtfComp;
    c.gt = m_gtComp;
    c.mt = m_mtComp;
    c.dip = m_dipComp;
    return c;
}

void CDataModifyDlg::showEvent(QShowEvent* event)
{
    const auto values = members();
    for (std::size_t i = 0; i < values.size(); ++i) m_fields[i]->showDouble(*values[i]);
    QDialog::showEvent(event);
    // The focus goes to the first field only after the base show has run.
    m_fields[0]->startHere();
}

void CDataModifyDlg::accept()
{
    // Each field is taken in turn; a field without a number stops the exchange there.
    const auto values = members();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = m_fields[i]->take();
        // The dialog stays open. Fields before i are already stored: with GTF (i = 2) empty, INC
        // and AZI keep their new values while GTF through DIP keep their old ones.
        if (!value) return;
        *values[i] = *value;
    }
    QDialog::accept();
}

}  // namespace orv::app
