#pragma once
// "TXT format setting": which quantities the text export writes and in what order, the
// separator and the title line. Every showing starts from the settings file (or the
// defaults); YES stores the choice there before the export runs.

#include <QDialog>
#include <QString>

#include <filesystem>
#include <optional>

#include "orv/export/export_columns.h"
#include "orv/export/text_format.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class CTxtSetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CTxtSetDlg(QWidget* parent = nullptr);

    // Where the settings are kept: "ExpFmt.ini" in the current folder unless replaced.
    void setSettingsPath(std::filesystem::path path) { m_settingsPath = std::move(path); }
    const std::filesystem::path& settingsPath() const { return m_settingsPath; }

    // The settings as they stand in the dialog (after YES: as stored).
    orv::exports::ExportFormat format() const;

    QListWidget* availableList() const { return m_availableList; }
    QListWidget* chosenList() const { return m_chosenList; }
    QCheckBox* titleCheck() const { return m_titleCheck; }
    QRadioButton* spaceRadio() const { return m_spaceRadio; }
    QRadioButton* commaRadio() const { return m_commaRadio; }
    QPushButton* button(const char* name) const;  // "ADD", "DEL", "UP", "DOWN", "YES", "CANCEL"

    void OnAdd();
    void OnDel();
    void OnUp();
    void OnDown();
    // Stores the settings and ends the dialog with YES.
    void accept() override;

signals:
    // A message was shown over the dialog (text, caption).
    void messageShown(const QString& text, const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loads the settings and fills both lists (each showing).
    void OnInitDialog();
    // Shows the lists of m_columns, marking the clicked row of `focusList`.
    void showColumns(QListWidget* focusList);
    void tell(const QString& text, const QString& caption, bool wait);

    std::filesystem::path m_settingsPath;
    std::optional<orv::exports::ExportColumns> m_columns;
    QCheckBox* m_titleCheck;
    QListWidget* m_availableList;
    QListWidget* m_chosenList;
    QRadioButton* m_spaceRadio;
    QRadioButton* m_commaRadio;
};
