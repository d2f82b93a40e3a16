/*
 * Edits the well parameters through twelve number fields indexed by the Field enum and a
 * depth-unit box. showEvent fills the fields from m_params and records the text and value each
 * field showed. accept reads every field back and reuses the remembered value where the text is
 * untouched. It then builds a copy of the parameters, validates it and only then replaces
 * m_params. The two reference fields may be blank, which means there is no reference.
 */
#include "well_param_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "../message_box.h"
#include "number_field.h"
#include "orv/qt/utf8_text.h"
#include "yes_cancel.h"

namespace orv::app {
namespace {

// The reference fields may be left empty: no check against that reference.
bool IsOptional(CWellParamDlg::Field f)
{
    return f == CWellParamDlg::kRefField || f == CWellParamDlg::kRefDip;
}

}  // namespace

CWellParamDlg::CWellParamDlg(QWidget* parent) : QDialog(parent), m_unit(new QComboBox)
{
    setWindowTitle(QStringLiteral("Well Path Parameters"));
    for (auto& f : m_fields) f = new NumberField(orv::StoredType::Double);
    m_unit->addItem(QStringLiteral("m"));
    m_unit->addItem(QStringLiteral("ft"));

    auto* path = new QGroupBox(QStringLiteral("Well Path"));
    auto* pathForm = new QFormLayout(path);
    pathForm->addRow(QStringLiteral("Depth unit"), m_unit);
    pathForm->addRow(QStringLiteral("VS azimuth (°)"), m_fields[kVsAzimuth]);

    auto* tie = new QGroupBox(QStringLiteral("Tie-On"));
    auto* tieForm = new QFormLayout(tie);
    // The labels follow the enum from kTieMd to kTieEast, which start at 0, so one index serves
    // both this array and m_fields.
    const char* const tieLabels[] = {"MD", "INC (°)", "AZI (°)", "TVD", "N", "E"};
    for (int i = kTieMd; i <= kTieEast; ++i) tieForm->addRow(QStringFromUtf8(tieLabels[i]), m_fields[i]);

    auto* qc = new QGroupBox(QStringLiteral("Quality Checks"));
    auto* qcForm = new QFormLayout(qc);
    qcForm->addRow(QStringLiteral("Gravity tolerance (g)"), m_fields[kGravityTol]);
    qcForm->addRow(QStringLiteral("Reference field (nT)"), m_fields[kRefField]);
    qcForm->addRow(QStringLiteral("Field tolerance (nT)"), m_fields[kFieldTol]);
    qcForm->addRow(QStringLiteral("Reference dip (°)"), m_fields[kRefDip]);
    qcForm->addRow(QStringLiteral("Dip tolerance (°)"), m_fields[kDipTol]);
    m_fields[kRefField]->setPlaceholderText(QStringLiteral("none"));
    m_fields[kRefDip]->setPlaceholderText(QStringLiteral("none"));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(path);
    left->addWidget(tie);
    columns->addLayout(left);
    columns->addWidget(qc, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    m_yes = AddYesCancel(this, layout);
}

void CWellParamDlg::showEvent(QShowEvent* event)
{
    const auto& p = m_params;
    m_unit->setCurrentIndex(p.depthUnit == orv::well::DepthUnit::Feet ? 1 : 0);
    // Must follow the Field enum order exactly, since values[i] is shown in m_fields[i]. A missing
    // reference shows 0 here and is cleared just below.
    const double values[] = {p.tieOn.md,          p.tieOn.inc,
                             p.tieOn.azi,         p.tieOn.tvd,
                             p.tieOn.north,       p.tieOn.east,
                             p.vsAzimuth,         p.qc.referenceField.value_or(0),
                             p.qc.fieldTolerance, p.qc.referenceDip.value_or(0),
                             p.qc.dipTolerance,   p.qc.gravityTolerance};
    for (int i = 0; i < kFieldCount; ++i) m_fields[i]->showDouble(values[i]);
    if (!p.qc.referenceField) m_fields[kRefField]->clear();
    if (!p.qc.referenceDip) m_fields[kRefDip]->clear();
    // A cleared field records no value. For example, a referenceField of 48000 is kept as the pair
    // ("48000", 48000), while a missing one is kept as ("", none).
    for (int i = 0; i < kFieldCount; ++i)
        m_shown[i] = {m_fields[i]->text(),
                      m_fields[i]->text().isEmpty() ? std::nullopt : std::optional<double>(values[i])};
    QDialog::showEvent(event);
}

void CWellParamDlg::accept()
{
    std::array<std::optional<double>, kFieldCount> values;
    for (int i = 0; i < kFieldCount; ++i) {
        // A blank or whitespace-only reference leaves its slot empty, which becomes "no
        // reference"; every other field must hold a number.
        if (IsOptional(Field(i)) && m_fields[i]->text().trimmed().isEmpty()) continue;
        // The texts are compared exactly, so any edit, even an added space, makes the field be
        // parsed again.
        if (m_shown[i].second && m_fields[i]->text() == m_shown[i].first) {
            values[i] = m_shown[i].second;
            continue;
        }
        values[i] = m_fields[i]->take();
        // The first refused field stops the loop; nothing is stored, and take() has already warned
        // and refocused it.
        if (!values[i]) return;
    }
    orv::well::WellParameters p = m_params;
    p.depthUnit = m_unit->currentIndex() == 1 ? orv::well::DepthUnit::Feet : orv::well::DepthUnit::Metres;
    p.tieOn = {*values[kTieMd],  *values[kTieInc],   *values[kTieAzi],
               *values[kTieTvd], *values[kTieNorth], *values[kTieEast]};
    p.vsAzimuth = *values[kVsAzimuth];
    p.qc.referenceField = values[kRefField];
    p.qc.fieldTolerance = *values[kFieldTol];
    p.qc.referenceDip = values[kRefDip];
    p.qc.dipTolerance = *values[kDipTol];
    p.qc.gravityTolerance = *values[kGravityTol];
    // Validation runs on the copy, so a rejected set leaves m_params untouched and the dialog
    // open.
    if (const auto error = orv::well::ValidateWellParameters(p)) {
        ShowMessage(this, QStringFromUtf8(error->message()), QStringLiteral("Error"), QMessageBox::Warning);
        return;
    }
    m_params = p;
    QDialog::accept();
}

}  // namespace orv::app
