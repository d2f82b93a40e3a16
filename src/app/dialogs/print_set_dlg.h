#pragma once
// "Printing Method": Multi (a table of stations) or Single (one station). The choice
// stays in the dialog until the program exits; every run starts with Multi.

#include <QDialog>

class QRadioButton;

namespace orv::app {

class CPrintSetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPrintSetDlg(QWidget* parent = nullptr);

    // 0 = Multi, 1 = Single; changed only by "YES".
    int printMethod() const { return m_printMethod; }

    QRadioButton* multiButton() const { return m_multi; }
    QRadioButton* singleButton() const { return m_single; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_printMethod = 0;
    QRadioButton* m_multi;
    QRadioButton* m_single;
};

}  // namespace orv::app
