/*
 * Defines the dialog that sets up the text export. It places its controls from dialog units and,
 * at each showing, loads the stored settings into an ExportColumns model held in m_columns.
 * showColumns redraws both lists from that model after every ADD, DEL, UP and DOWN. Clicks and key
 * moves in the lists pass the marked row to the model, and a double click adds or deletes. accept
 * builds the format from the model, the check box and the radio buttons, saves it, and closes even
 * when saving fails.
 */
#include "orv/export/txt_set_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "orv/device_dialogs/dialog_units.h"
#include "orv/qt/utf8_text.h"

using orv::device::DialogUnitsToPixels;
namespace exports = orv::exports;

namespace {

void FillList(QListWidget* list, const std::vector<std::string_view>& names)
{
    list->clear();
    for (const std::string_view name : names) list->addItem(orv::QStringFromUtf8(name));
}

}  // namespace

CTxtSetDlg::CTxtSetDlg(QWidget* parent)
    : QDialog(parent),
      m_settingsPath(exports::kExportFormatFileName),
      m_titleCheck(new QCheckBox(QStringLiteral("Export title at first row"), this)),
      m_availableList(new QListWidget(this)),
      m_chosenList(new QListWidget(this)),
      m_spaceRadio(new QRadioButton(QStringLiteral("Space"), this)),
      m_commaRadio(new QRadioButton(QStringLiteral("Comma"), this))
{
    setWindowTitle(QStringLiteral("TXT format setting"));
    setFont(orv::device::DialogFont(12));

    // Every control where its dialog units put it.
    const auto place = [this](QWidget* w, int x, int y, int width, int height) {
        // Dialog units are converted with the dialog's own font, so the setFont call above must
        // come before any placing.
        const QSize topLeft = DialogUnitsToPixels(font(), x, y), size = DialogUnitsToPixels(font(), width, height);
        w->setGeometry(topLeft.width(), topLeft.height(), size.width(), size.height());
    };
    auto* separatorBox = new QGroupBox(QStringLiteral("Data Seperator"), this);
    // The group box is pushed under its siblings so the radio buttons placed inside its frame stay
    // visible and clickable.
    separatorBox->lower();
    const auto makeButton = [this](const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        // The object name repeats the text, which is what button() searches for.
        b->setObjectName(QString::fromLatin1(text));
        // With auto-default off, only YES reacts to Enter.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = makeButton("ADD");
    QPushButton* del = makeButton("DEL");
    QPushButton* up = makeButton("UP");
    QPushButton* down = makeButton("DOWN");
    QPushButton* yes = makeButton("YES");
    QPushButton* cancel = makeButton("CANCEL");
    yes->setDefault(true);

    place(m_titleCheck, 17, 7, 87, 10);
    place(m_availableList, 20, 23, 93, 125);
    place(add, 115, 61, 50, 14);
    place(del, 115, 76, 50, 14);
    place(up, 115, 91, 50, 14);
    place(down, 115, 106, 50, 14);
    place(separatorBox, 169, 9, 79, 25);
    place(m_spaceRadio, 180, 21, 34, 10);
    place(m_commaRadio, 215, 21, 40, 10);
    place(m_chosenList, 168, 41, 93, 107);
    place(yes, 147, 153, 50, 14);
    place(cancel, 210, 153, 50, 14);
    setFixedSize(DialogUnitsToPixels(font(), 280, 178));

    m_availableList->setObjectName(QStringLiteral("availableList"));
    m_chosenList->setObjectName(QStringLiteral("chosenList"));
    for (QListWidget* list : {m_availableList, m_chosenList}) {
        // Names in columns, top to bottom, as many columns as they need.
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Mouse presses reach the viewport, not the list itself, so the filter is installed there.
        list->viewport()->installEventFilter(this);
    }
    // Moving through a list with the keys marks a row as a click on it does.
    connect(m_availableList, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_columns stays empty until the first showing, so a key move before then is ignored.
        if (m_columns) m_columns->clickAvailable(row);
    });
    connect(m_chosenList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_columns) m_columns->clickChosen(row);
    });

    connect(add, &QPushButton::clicked, this, &CTxtSetDlg::OnAdd);
    connect(del, &QPushButton::clicked, this, &CTxtSetDlg::OnDel);
    connect(up, &QPushButton::clicked, this, &CTxtSetDlg::OnUp);
    connect(down, &QPushButton::clicked, this, &CTxtSetDlg::OnDown);
    connect(yes, &QPushButton::clicked, this, &CTxtSetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTxtSetDlg::reject);
}

QPushButton* CTxtSetDlg::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

exports::ExportFormat CTxtSetDlg::format() const
{
    // Before the first showing, the result comes from a default ExportFormat.
    const exports::ExportColumns none{exports::ExportFormat{}};
    return (m_columns ? *m_columns : none).format(m_titleCheck->isChecked(), m_spaceRadio->isChecked());
}

void CTxtSetDlg::showEvent(QShowEvent* event)
{
    // The settings are reloaded before the base class shows the dialog, so edits from a cancelled
    // showing are discarded.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CTxtSetDlg::OnInitDialog()
{
    exports::LoadedFormat loaded = exports::LoadExportFormat(m_settingsPath);
    m_columns.emplace(loaded.format);
    m_titleCheck->setChecked(loaded.format.exportTitle != 0);
    (loaded.format.spaceSeparator != 0 ? m_spaceRadio : m_commaRadio)->setChecked(true);
    showColumns(nullptr);
    if (loaded.problem) {
        const QString text = orv::QStringFromUtf8(loaded.problem->message());
        // Over the dialog once it stands.
        QTimer::singleShot(0, this, [this, text] { tell(text, QStringLiteral("Warning"), false); });
    }
}

void CTxtSetDlg::showColumns(QListWidget* focusList)
{
    // Refilling and marking rows would emit currentRowChanged and pass rows back into the model;
    // blocking the signals prevents that.
    for (QListWidget* list : {m_availableList, m_chosenList}) list->blockSignals(true);
    FillList(m_availableList, m_columns->availableNames());
    FillList(m_chosenList, m_columns->chosenNames());
    const auto mark = [](QListWidget* list, int row) {
        // A row of -1, meaning no selection, or a row past the end marks nothing.
        if (row >= 0 && row < list->count()) {
            list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(row));
        }
    };
    mark(m_availableList, m_columns->availableSel());
    mark(m_chosenList, m_columns->chosenSel());
    for (QListWidget* list : {m_availableList, m_chosenList}) list->blockSignals(false);
    if (focusList) focusList->setFocus();
}

void CTxtSetDlg::OnAdd()
{
    // The lists are redrawn only when the model reports a change, and focus returns to the list
    // the name came from.
    if (m_columns && m_columns->add()) showColumns(m_availableList);
}

void CTxtSetDlg::OnDel()
{
    if (m_columns && m_columns->del()) showColumns(m_chosenList);
}

void CTxtSetDlg::OnUp()
{
    // UP and DOWN redraw whatever the model returns, which keeps the moved row marked.
    if (m_columns) m_columns->up();
    showColumns(m_chosenList);
}

void CTxtSetDlg::OnDown()
{
    if (m_columns) m_columns->down();
    showColumns(m_chosenList);
}

bool CTxtSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // A double click arrives as a press followed by a double-click event, so the row is set again
    // just before OnAdd or OnDel runs.
    if (m_columns && (press || doubleClick)) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == m_availableList->viewport()) {
            // A click beside the names gives no row.
            m_columns->clickAvailable(m_availableList->indexAt(pos).row());
            if (doubleClick) OnAdd();
        } else if (watched == m_chosenList->viewport()) {
            m_columns->clickChosen(m_chosenList->indexAt(pos).row());
            if (doubleClick) OnDel();
        }
    }
    // The event is not consumed, so the list still selects the row itself and currentRowChanged
    // reports the same row again.
    return QDialog::eventFilter(watched, event);
}

void CTxtSetDlg::accept()
{
    const exports::ExportFormat chosen = format();
    // The export goes ahead with the choice even when it cannot be kept for next time.
    if (const auto error = exports::SaveExportFormat(m_settingsPath, chosen))
        tell(orv::QStringFromUtf8(error->message()), QStringLiteral("Warning"), true);
    QDialog::accept();
}

void CTxtSetDlg::tell(const QString& text, const QString& caption, bool wait)
{
    auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, this);
    // The box deletes itself once closed, whether it was shown with exec or open.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Emitted before the box is shown, so listeners are told even while the modal box blocks.
    emit messageShown(text, caption);
    if (wait)
        box->exec();
    else
        box->open();
}
