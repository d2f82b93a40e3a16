#pragma once
// "Geomagnetic Reference": the declination, dip and total field of the World Magnetic
// Model 2025 at the rig's place (latitude, longitude, height) and a date, today unless
// the operator picks another. "Compute" shows the values; "Use" hands them over and
// closes, and is offered only while the shown values belong to the fields as they are.

#include <QDate>
#include <QDialog>

#include <optional>

#include "orv/geomag/magnetic_model.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv::app {

class CGeomagDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CGeomagDlg(QWidget* parent = nullptr);

    // The values computed for the fields as they now stand; none before "Compute", after
    // a refusal, and once a field changes.
    const std::optional<orv::MagneticField>& result() const { return m_result; }
    // The place and date of the result (height in metres above the ellipsoid).
    double latitude() const { return m_place.latitude; }
    double longitude() const { return m_place.longitude; }
    double heightMetres() const { return m_place.heightKm * 1000.0; }
    QDate date() const;

    // Fills the fields (the result is forgotten).
    void setPlace(double latitude, double longitude, double heightMetres);
    void setDate(const QDate& date);

    QLineEdit* latitudeEdit() const { return m_latitude; }
    QLineEdit* longitudeEdit() const { return m_longitude; }
    QLineEdit* heightEdit() const { return m_height; }
    QDateEdit* dateEdit() const { return m_date; }
    QPushButton* computeButton() const { return m_compute; }
    QPushButton* useButton() const { return m_use; }
    QLabel* resultLabel() const { return m_resultText; }

    // Computes from the fields; a field that is no number or a place or date the model
    // does not cover is told in the result area.
    void compute();
    // Closes with "Use" only while there is a result.
    void accept() override;

private:
    void forgetResult();

    QLineEdit* m_latitude;
    QLineEdit* m_longitude;
    QLineEdit* m_height;
    QDateEdit* m_date;
    QPushButton* m_compute;
    QPushButton* m_use;
    QLabel* m_resultText;
    std::optional<orv::MagneticField> m_result;
    orv::GeodeticPoint m_place;
};

}  // namespace orv::app
