#pragma once
// "Well Path Parameters": depth unit, tie-on point, vertical-section azimuth and the
// references and tolerances of the station checks. The values stay in the dialog between
// showings; YES takes them only when every field holds a number in its range.

#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <utility>

#include "orv/well/well_params.h"

class QComboBox;
class QPushButton;

namespace orv::app {

class NumberField;

class CWellParamDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CWellParamDlg(QWidget* parent = nullptr);

    // Everything but the declination, which the Rig Information dialog keeps.
    const orv::well::WellParameters& params() const { return m_params; }
    void setParams(const orv::well::WellParameters& params) { m_params = params; }

    enum Field {
        kTieMd,
        kTieInc,
        kTieAzi,
        kTieTvd,
        kTieNorth,
        kTieEast,
        kVsAzimuth,
        kRefField,
        kFieldTol,
        kRefDip,
        kDipTol,
        kGravityTol,
        kFieldCount
    };
    NumberField* field(Field f) const { return m_fields[f]; }
    QComboBox* unitBox() const { return m_unit; }
    QPushButton* yesButton() const { return m_yes; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    orv::well::WellParameters m_params;
    std::array<NumberField*, kFieldCount> m_fields{};
    // What each field showed with the value behind it: a field left as shown keeps that
    // value exactly (the text holds 15 digits, a value may need 17).
    std::array<std::pair<QString, std::optional<double>>, kFieldCount> m_shown{};
    QComboBox* m_unit;
    QPushButton* m_yes;
};

}  // namespace orv::app
