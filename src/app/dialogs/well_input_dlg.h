#pragma once
// "Rig Information": rig number, well number and magnetic declination. The values stay
// in the dialog between showings; the declination is the one the exports use.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace orv::app {

class NumberField;

class CWellInputDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CWellInputDlg(QWidget* parent = nullptr);

    // The rig and well numbers and the magnetic declination: shown when the dialog opens,
    // taken from its fields by "YES".
    const QString& rig() const { return m_rig; }
    const QString& well() const { return m_well; }
    float declination() const { return m_declination; }
    void setRigAndWell(const QString& rig, const QString& well)
    {
        m_rig = rig;
        m_well = well;
    }
    void setDeclination(float degrees) { m_declination = degrees; }

    QLineEdit* rigEdit() const { return m_rigEdit; }
    QLineEdit* wellEdit() const { return m_wellEdit; }
    NumberField* declinationEdit() const { return m_declinationEdit; }
    QPushButton* yesButton() const { return m_yes; }

    // Takes the fields into the members; stays open on a bad declination.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_rig;
    QString m_well;
    float m_declination = 0.0f;
    QLineEdit* m_rigEdit;
    QLineEdit* m_wellEdit;
    NumberField* m_declinationEdit;
    QPushButton* m_yes;
};

}  // namespace orv::app
