#pragma once
// "Auto Depth": the initial depth and the segment length of the automatic depths. The
// values stay in the dialog between showings.

#include <QDialog>

class QPushButton;

namespace orv::app {

class NumberField;

class CDepthCalcDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDepthCalcDlg(QWidget* parent = nullptr);

    // What "YES" took from the fields.
    float initialDepth() const { return m_initialDepth; }
    float segmentLength() const { return m_segmentLength; }

    NumberField* initialDepthEdit() const { return m_initialEdit; }
    NumberField* segmentLengthEdit() const { return m_segmentEdit; }
    QPushButton* yesButton() const { return m_yes; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    float m_initialDepth = 0.0f;
    float m_segmentLength = 0.0f;
    NumberField* m_initialEdit;
    NumberField* m_segmentEdit;
    QPushButton* m_yes;
};

}  // namespace orv::app
