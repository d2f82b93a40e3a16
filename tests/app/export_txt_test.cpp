// EXPORT TXT on the desktop: the settings dialog driven as an operator drives it, and the
// file written from the list as it stands.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/well_input_dlg.h"
#include "export_txt_commands.h"
#include "orv/export/text_export.h"
#include "orv/export/txt_set_dlg.h"
#include "orv/view/survey_list.h"
#include "orv/view/survey_list_model.h"

namespace orv::app::test {
namespace {

namespace fs = std::filesystem;
using orv::view::Column;

// Drives EXPORT TXT the way an operator does: clicks and double-clicks in the settings dialog's
// column lists, the separator radios and the YES and CANCEL buttons, followed by the file written.
// The fixture points the dialog at a settings file in the test directory, replaces the file dialog
// with a chooser returning chosenFile, and records the command's messageShown signal. Four records
// are loaded with record 1 unticked, so written rows show which records the export took. Small
// helpers read the written file back and locate list rows by their exact text for the mouse
// clicks.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QStringList Names(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

QPoint RowCentre(QListWidget* list, const QString& name)
{
    // The test fails if the name does not match exactly one row; the point (-1, -1) then makes the
    // click miss every row.
    const auto items = list->findItems(name, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1) << name.toStdString();
    return items.isEmpty() ? QPoint(-1, -1) : list->visualItemRect(items.front()).center();
}

void Click(QListWidget* list, const QString& name)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, name));
}

void DoubleClick(QListWidget* list, const QString& name)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, name));
}

class ExportTxtTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        command = frame->findChild<ExportTxtCommand*>();
        ASSERT_NE(command, nullptr);
        settings = fs::path(dir.path().toStdString()) / "ExpFmt.ini";
        command->dialog().setSettingsPath(settings);
        command->setFileChooser([this] {
            ++fileDialogs;
            return chosenFile;
        });
        // The spy keeps each message's text at argument 0 and its caption at argument 1.
        exportMessages = std::make_unique<QSignalSpy>(command, &ExportTxtCommand::messageShown);

        orv::Survey s;
        s.sampleDelay = 5;
        s.sampleInterval = 30;
        for (int i = 0; i < 4; ++i) {
            orv::SurveyRecord r;
            // Record 1 is unticked; the ticked records 0, 2 and 3 have MD 1234.5, 1236.5 and
            // 1237.5.
            r.selected = i != 1;
            r.md = 1234.5f + float(i);
            r.inc = 12.34f;
            r.magAzi = i == 3 ? 359.96f : 123.4f;
            r.time = orv::MakeDateTime(2024, 3, 1, 10, 20, 30 + i);
            s.records.push_back(r);
        }
        doc.ReplaceSurvey(s);
        // The list is rebuilt from the new survey before any export reads from it.
        view().OnUpdate();
    }

    fs::path file(const char* name) const { return fs::path(dir.path().toStdString()) / name; }
    QString exportMessage() const
    {
        return exportMessages->isEmpty() ? QString() : exportMessages->last().at(0).toString();
    }

    ExportTxtCommand* command = nullptr;
    fs::path settings;
    std::unique_ptr<QSignalSpy> exportMessages;
};

TEST_F(ExportTxtTest, OperatorChoosesColumnsAndTheTickedRowsAreWritten)
{
    QStringList available, chosenAfterAdds, chosenAfterUp, availableAfterDel;
    bool titleTicked = false, spaceTicked = false;
    auto seen = HandleNextModal<CTxtSetDlg>([&](CTxtSetDlg* d) {
        available = Names(d->availableList());
        titleTicked = d->titleCheck()->isChecked();
        spaceTicked = d->spaceRadio()->isChecked();
        for (const char* name : {"MD", "No.", "INC"}) {
            // Each column is selected in the available list before ADD, and it lands at the end of
            // the chosen list.
            Click(d->availableList(), QString::fromLatin1(name));
            d->button("ADD")->click();
        }
        chosenAfterAdds = Names(d->chosenList());
        Click(d->chosenList(), QStringLiteral("No."));
        d->button("UP")->click();
        chosenAfterUp = Names(d->chosenList());
        // The double-click adds Std Time, and the second one removes INC, which leaves the chosen
        // list as No., MD and Std Time.
        DoubleClick(d->availableList(), QStringLiteral("Std Time"));  // as ADD
        DoubleClick(d->chosenList(), QStringLiteral("INC"));          // as DEL
        availableAfterDel = Names(d->availableList());
        d->commaRadio()->click();
        d->button("YES")->click();
    });
    chosenFile = QString::fromStdString(file("Survey1.TXT").string());
    trigger(ID_EXPORT_TXT);
    ASSERT_TRUE(*seen);

    EXPECT_TRUE(titleTicked);
    EXPECT_TRUE(spaceTicked);
    EXPECT_EQ(available.size(), 22);
    EXPECT_EQ(available.front(), QStringLiteral("No."));
    EXPECT_EQ(available.back(), QStringLiteral("Mz"));
    EXPECT_EQ(chosenAfterAdds, QStringList({"MD", "No.", "INC"}));
    EXPECT_EQ(chosenAfterUp, QStringList({"No.", "MD", "INC"}));
    // INC goes back to its old place between Rel Time and MagAzi, not to the end of the list.
    EXPECT_EQ(availableAfterDel.mid(0, 4), QStringList({"Rel Time", "INC", "MagAzi", "GTF"}));

    // The settings are stored at YES, field by field.
    const auto stored = orv::exports::LoadExportFormat(settings);
    ASSERT_FALSE(stored.problem);
    EXPECT_EQ(stored.format.exportTitle, 1);
    EXPECT_EQ(stored.format.spaceSeparator, 0);
    // The stored ids follow the final chosen order: No., MD and Std Time.
    EXPECT_EQ(std::vector<int>(stored.format.chosen().begin(), stored.format.chosen().end()),
              (std::vector<int>{0, 2, 12}));

    // The file name is lower-cased; the rows are the ticked ones, numbered from 1.
    EXPECT_EQ(fileDialogs, 1);
    // The file is written only under the lower-cased name, never under the name the chooser gave.
    EXPECT_FALSE(fs::exists(file("Survey1.TXT")));
    // A comma separator and a title line; the unticked record 1 is skipped, so 1236.50 is numbered
    // 2, and each line ends in CR LF.
    EXPECT_EQ(Slurp(file("survey1.txt")), "No., MD,    Std Time, \r\n"
                                          "   1 ,1234.50 ,2024-03-01 10:20:30  ,\r\n"
                                          "   2 ,1236.50 ,2024-03-01 10:20:32  ,\r\n"
                                          "   3 ,1237.50 ,2024-03-01 10:20:33  ,\r\n");
    // A successful export shows no message.
    EXPECT_TRUE(exportMessages->isEmpty());
}

TEST_F(ExportTxtTest, TheListAsItStandsWithTheRigDeclination)
{
    orv::exports::ExportFormat f;
    f.exportTitle = 0;
    // The format is stored before the command runs, so the dialog opens with these five columns
    // already chosen and no title line.
    for (int id : {orv::exports::kQtyNo, orv::exports::kQtyMd, orv::exports::kQtyMagAzi, orv::exports::kQtyTrueAzi,
                   orv::exports::kQtyDeclination})
        f.chosenIds[f.chosenCount++] = id;
    ASSERT_FALSE(orv::exports::SaveExportFormat(settings, f));
    frame->wellInputDlg().setDeclination(-3.5f);

    // Last record first; a box cleared without a rebuild, and a depth typed into a row.
    view().OnDispReverse();
    auto* model = view().listModel();
    // After the reverse, row 1 shows record 2; unticking it there, without a rebuild, must still
    // keep it out of the file.
    ASSERT_TRUE(model->setData(model->index(1, Column::kColCheck), Qt::Unchecked, Qt::CheckStateRole));
    // Row 0 shows record 3; its MD text is written exactly as it was typed, not as a number.
    ASSERT_TRUE(model->setData(model->index(0, Column::kColMd), QStringLiteral("深1.5"), Qt::EditRole));

    auto seen = HandleNextModal<CTxtSetDlg>([](CTxtSetDlg* d) { d->button("YES")->click(); });
    chosenFile = QString::fromStdString(file("a.txt").string());
    trigger(ID_EXPORT_TXT);
    ASSERT_TRUE(*seen);
    // Only records 3 and 0 are still ticked, numbered 1 and 2 in list order; for record 0 the
    // declination of -3.5 turns 123.4 into a true azimuth of 119.90.
    EXPECT_EQ(Slurp(file("a.txt")), "   1  深1.5   0.0     356.50  -3.5   \r\n"
                                    "   2  1234.50  123.4   119.90  -3.5   \r\n");
}

TEST_F(ExportTxtTest, CancelWrongExtensionUnwritableAndDamagedSettings)
{
    // CANCEL: no file dialog, nothing written.
    auto seen = HandleNextModal<CTxtSetDlg>([](CTxtSetDlg* d) { d->button("CANCEL")->click(); });
    trigger(ID_EXPORT_TXT);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(fileDialogs, 0);
    // CANCEL stores nothing, so the settings file is never created.
    EXPECT_FALSE(fs::exists(settings));

    struct Case {
        const char* name;
        QString message;
    } cases[] = {
        {"a.Txt", QStringLiteral("A text export file name must end in .txt or .TXT.\nNothing was written to a.Txt.")},
        {"missing/a.txt", QStringLiteral("Cannot save %1: No such file or directory")
                              .arg(QString::fromStdString(file("missing/a.txt").string()))},
    };
    for (const auto& c : cases) {
        seen = HandleNextModal<CTxtSetDlg>([](CTxtSetDlg* d) { d->button("YES")->click(); });
        chosenFile = QString::fromStdString(file(c.name).string());
        trigger(ID_EXPORT_TXT);
        ASSERT_TRUE(*seen);
        EXPECT_EQ(exportMessage(), c.message);
        EXPECT_EQ(exportMessages->last().at(1).toString(), QStringLiteral("Warning"));
        // The warning boxes are closed and events processed so that the next case's dialog is the
        // next modal the handler sees.
        for (QMessageBox* box : frame->findChildren<QMessageBox*>()) box->close();
        QApplication::processEvents();
    }
    EXPECT_FALSE(fs::exists(file("a.Txt")));
    EXPECT_FALSE(fs::exists(file("a.txt")));

    // A damaged settings file: the defaults, and the operator is told.
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << std::string(100, '\x7f');
    QStringList chosen;
    QString warning;
    QSignalSpy told(&command->dialog(), &CTxtSetDlg::messageShown);
    // The warning box opens while the settings dialog is still up, so the handler reads the
    // dialog's chosen list and then cancels it.
    seen = HandleNextModal<QMessageBox>([&](QMessageBox* box) {
        warning = box->text();
        chosen = Names(command->dialog().chosenList());
        box->close();
        command->dialog().button("CANCEL")->click();
    });
    trigger(ID_EXPORT_TXT);
    ASSERT_TRUE(*seen);
    // The defaults choose no columns, and the dialog reported the damage exactly once.
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(warning.contains(QStringLiteral("is damaged; the default settings are used.")))
        << warning.toStdString();
}

}  // namespace
}  // namespace orv::app::test
