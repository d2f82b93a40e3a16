/*
 * Shows the fields of a ProbeInfo read-only, with bars for memory use and battery charge. setInfo
 * formats everything through MakeProbeInfoTexts and swaps the minute and second units for their
 * translations. Being a ButtonlessDialog, it has no buttons and closes on Enter or Escape.
 */
#include "orv/device_dialogs/infor_dlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "orv/device_dialogs/dialog_units.h"
#include "orv/qt/utf8_text.h"

using namespace orv::device;

namespace {

// Fields are read-only but still selectable, so the operator can copy a value.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// The 0..100 range matches the values BarPosition produces.
QProgressBar* Bar(QWidget* parent, const char* name)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Values outside 0..100 are not shown by QProgressBar, which is why BarPosition clips its
    // input.
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

}  // namespace

CInforDlg::CInforDlg(QWidget* parent)
    : ButtonlessDialog(parent),
      m_probeNo(ReadOnlyField(this, "probeNo")),
      m_probeType(ReadOnlyField(this, "probeType")),
      m_sampleDelay(ReadOnlyField(this, "sampleDelay")),
      m_sampleInterval(ReadOnlyField(this, "sampleInterval")),
      m_memory(ReadOnlyField(this, "memory")),
      m_batteryVoltage(ReadOnlyField(this, "batteryVoltage")),
      m_storage(ReadOnlyField(this, "storage")),
      m_batteryPower(ReadOnlyField(this, "batteryPower")),
      m_storageBar(Bar(this, "storageBar")),
      m_powerBar(Bar(this, "powerBar"))
{
    setWindowTitle(QStringLiteral("Probe Information"));
    setFont(DialogFont(12));

    // Three rows of two label-field pairs; then the storage and the battery charge, each
    // with its bar beside it.
    auto* grid = new QGridLayout(this);
    // Pair col sits in grid columns col*3 and col*3+1, so the second pair lands in columns 3 and 4
    // and column 2 stays empty as a gap.
    const auto place = [&](int row, int col, const QString& label, QLineEdit* field) {
        auto* l = new QLabel(label, this);
        l->setBuddy(field);
        grid->addWidget(l, row, col * 3);
        grid->addWidget(field, row, col * 3 + 1);
    };
    place(0, 0, QStringLiteral("Probe No."), m_probeNo);
    place(0, 1, QStringLiteral("Probe Type"), m_probeType);
    place(1, 0, QStringLiteral("Sample Delay"), m_sampleDelay);
    place(1, 1, QStringLiteral("Sample Interval"), m_sampleInterval);
    place(2, 0, QStringLiteral("Probe Memory"), m_memory);
    place(2, 1, QStringLiteral("BAT Votlage"), m_batteryVoltage);
    place(3, 0, QStringLiteral("Storage"), m_storage);
    // The storage bar spans columns 3 and 4, where the second pair would go, so it lines up with
    // the right-hand fields.
    grid->addWidget(m_storageBar, 3, 3, 1, 2);
    place(4, 0, QStringLiteral("BAT Power"), m_batteryPower);
    grid->addWidget(m_powerBar, 4, 3, 1, 2);
    // This sets a 12-unit minimum gap between the left and right halves.
    grid->setColumnMinimumWidth(2, DialogUnitsToPixels(font(), 12, 0).width());
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    resize(DialogUnitsToPixels(font(), 301, 145));
}

void CInforDlg::setInfo(const ProbeInfo& info)
{
    const ProbeInfoTexts t = MakeProbeInfoTexts(info);
    // Putting the cursor at 0 shows the start of a text longer than its field rather than the end.
    const auto put = [](QLineEdit* e, const std::string& s) {
        e->setText(orv::QStringFromUtf8(s));
        e->setCursorPosition(0);
    };
    put(m_probeNo, t.probeNo);
    put(m_probeType, t.probeType);
    // The unit after the number, in the language in use.
    const auto withUnit = [](const std::string& s, const char* unit) {
        QString text = orv::QStringFromUtf8(s);
        const QString original = orv::QStringFromUtf8(unit);
        // For example, "5分" from MakeProbeInfoTexts becomes "5" plus the translated minute unit.
        // Text without the unit at the end is shown unchanged.
        if (text.endsWith(original)) text = text.chopped(original.size()) + QCoreApplication::translate("orv", unit);
        return text.toStdString();
    };
    put(m_sampleDelay, withUnit(t.sampleDelay, "分"));
    put(m_sampleInterval, withUnit(t.sampleInterval, "秒"));
    put(m_memory, t.memory);
    put(m_batteryVoltage, t.batteryVoltage);
    put(m_storage, t.storage);
    put(m_batteryPower, t.batteryPower);
    // Bars take the clipped positions; the texts above them show the unclipped percentage.
    m_storageBar->setValue(t.storageBar);
    m_powerBar->setValue(t.powerBar);
}
