#pragma once
// "Data Modify": the seven compensations added to the selected records
// (New Data = Origin Data + Compensation). The values stay between showings.

#include <QDialog>

#include <array>

#include "orv/survey/operations.h"

class QPushButton;

namespace orv::app {

class NumberField;

class CDataModifyDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDataModifyDlg(QWidget* parent = nullptr);

    orv::Compensation compensation() const;

    // The fields in the order INC, AZI, GTF, MTF, GT, MT, DIP.
    NumberField* field(int i) const { return m_fields[std::size_t(i)]; }
    QPushButton* yesButton() const { return m_yes; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<double*, 7> members();

    double m_incComp = 0, m_aziComp = 0, m_gtfComp = 0, m_mtfComp = 0, m_gtComp = 0, m_mtComp = 0, m_dipComp = 0;
    std::array<NumberField*, 7> m_fields{};
    QPushButton* m_yes;
};

}  // namespace orv::app
