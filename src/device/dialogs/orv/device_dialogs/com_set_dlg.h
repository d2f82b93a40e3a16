#pragma once
// "COM Port": the number of the port to use, with the name of the port behind that
// number on this computer shown beside it.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;

class CComSetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CComSetDlg(QWidget* parent = nullptr);

    int portNumber() const { return m_portNumber; }
    void setPortNumber(int number);

    // Port names in COM order: entry 0 is COM 1.
    void setPortNames(const QStringList& names);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPortName();

    int m_portNumber = 1;
    QStringList m_portNames;
    QLineEdit* m_numberEdit;
    QLabel* m_portName;
};
