// Open, Save and Save As; the survey list after opening; lost data asked about.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/well_input_dlg.h"
#include "orv/survey/survey_file.h"
#include "orv/view/survey_list.h"
#include "status_panes.h"

namespace orv::app::test {
namespace {

using orv::view::Column;

// Tests File Open, Save and Save As on the main frame: the list cells an opened survey gives, what
// a damaged or foreign file leaves in place, extension checks and the questions asked about
// unsaved data. SmallSurvey builds three records in which only record 2 is a ticked station with
// an MD, and record 1's azimuth rounds to 360. The fixture writes surveys into the test directory,
// and its chosenFile stands in for the file dialog.
orv::Survey SmallSurvey()
{
    orv::Survey s;
    s.rigNo = u"R-7";
    s.wellNo = u"W12";
    s.probeNo = u"TARN0012";
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    for (int i = 0; i < 3; ++i) {
        orv::SurveyRecord r;
        r.inc = 3.25f + float(i);
        r.magAzi = i == 1 ? 359.97f : 120.04f;
        r.gt = 1.00004f;
        r.temp = 25.3f;
        r.voltage = 3.7f;
        r.time = orv::MakeDateTime(2024, 3, 15, 10, 20, 30 + 10 * i);
        r.selected = i == 2 ? 1 : 0;
        r.md = i == 2 ? 981.0f : 0.0f;
        s.records.push_back(r);
    }
    orv::SyncRecord sync;
    sync.time = orv::MakeDateTime(2024, 3, 15, 10, 20, 50);
    s.syncRecords.push_back(sync);
    return s;
}

class FileCommandsTest : public FrameTest
{
protected:
    QString writeSurvey(const QString& name, const orv::Survey& survey = SmallSurvey())
    {
        const QString path = dir.filePath(name);
        EXPECT_FALSE(orv::SaveSurveyFile(path.toStdString(), survey).has_value());
        return path;
    }
    QString cell(int row, int column) { return QString::fromStdString(view().cellText(row, column)); }
};

TEST_F(FileCommandsTest, OpenedFileFillsTheListWithItsCellTexts)
{
    const QString path = writeSurvey(QStringLiteral("well.DVM"));
    ASSERT_TRUE(frame->OpenSurveyFile(path));  // what a file named on the command line does

    ASSERT_EQ(view().rowCount(), 3);
    EXPECT_EQ(cell(0, Column::kColNo), "0");
    // Row 1's 00:05:10 is the sample delay of 5 minutes plus one 10-second interval.
    EXPECT_EQ(cell(1, Column::kColRelTime), "00:05:10");
    EXPECT_EQ(cell(0, Column::kColInc), "3.25");
    EXPECT_EQ(cell(0, Column::kColMagAzi), "120.0");
    // 359.97 rounds to 360.0 at one decimal, and the list shows that as 0.0.
    EXPECT_EQ(cell(1, Column::kColMagAzi), "0.0");  // 360.0 shows as 0.0
    EXPECT_EQ(cell(0, Column::kColGt), "1.0000");
    EXPECT_EQ(cell(2, Column::kColStdTime), "2024-03-15 10:20:50");
    // Record 0 has no MD; only the ticked record 2 shows one.
    EXPECT_EQ(cell(0, Column::kColMd), "");  // MD only for stations
    EXPECT_EQ(cell(2, Column::kColMd), "981.00");
    EXPECT_FALSE(view().isRowChecked(0));
    EXPECT_TRUE(view().isRowChecked(2));

    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ORV Software"));
    EXPECT_EQ(doc.pathName(), QStringLiteral("well.DVM"));
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(frame->wellInputDlg().rig(), QStringLiteral("R-7"));
    EXPECT_EQ(frame->wellInputDlg().well(), QStringLiteral("W12"));
    EXPECT_EQ(App().recentFiles().files().front(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(messages->isEmpty());
    // The status tells which survey is open, whatever it said before.
    EXPECT_TRUE(frame->statusPanes().statusText().startsWith(QStringLiteral("well.DVM: 3 records; ")))
        << frame->statusPanes().statusText().toStdString();
    EXPECT_EQ(frame->statusPanes().progress(), 0);

    // SAVE proposes the survey's own file, and the status says where it went.
    EXPECT_EQ(frame->proposedSaveName(), QFileInfo(path).absoluteFilePath());
    const QString copy = dir.filePath(QStringLiteral("copy.DVM"));
    ASSERT_TRUE(frame->SaveSurveyFile(copy));
    EXPECT_EQ(frame->statusPanes().statusText(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(copy));
    EXPECT_EQ(frame->proposedSaveName(), QFileInfo(copy).absoluteFilePath());
}

TEST_F(FileCommandsTest, DamagedOrForeignFilesLeaveTheSurveyAsItWas)
{
    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("good.DVM"))));
    const std::vector<std::uint8_t> image = orv::SerializeSurvey(SmallSurvey());

    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        QString caption;
    };
    const QString mismatch = QStringLiteral("Data format mismatch, Please reselect\n数据格式不匹配，请重新选择");
    const Case cases[] = {
        {"foreign.DVM", QByteArray("DVOR?and some other bytes"), mismatch, QStringLiteral("Warning")},
        {"short.DVM",
         QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()) - 7),
         {},
         QStringLiteral("ORV")},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The messages are cleared on each pass, so every case must add exactly one.
        messages->clear();
        EXPECT_FALSE(frame->OpenSurveyFile(file.fileName())) << c.name;
        ASSERT_EQ(messages->size(), 1) << c.name;
        if (!c.message.isEmpty())
            EXPECT_EQ(lastMessage(), c.message);
        else
            EXPECT_TRUE(lastMessage().startsWith(QString::fromLatin1(c.name))) << lastMessage().toStdString();
        EXPECT_EQ(lastCaption(), c.caption);
        // After each failed open the three records, the list and the path of good.DVM remain.
        EXPECT_EQ(doc.survey().records.size(), 3u) << c.name;
        EXPECT_EQ(view().rowCount(), 3) << c.name;
        EXPECT_EQ(doc.pathName(), QStringLiteral("good.DVM"));
    }
}

TEST_F(FileCommandsTest, WrongExtensionIsToldAndAnyCaseOfDvmIsAccepted)
{
    doc.ReplaceSurvey(SmallSurvey());
    chosenFile = dir.filePath(QStringLiteral("survey.txt"));
    trigger(ID_FILE_SAVE_AS);
    EXPECT_FALSE(QFile::exists(chosenFile));
    ASSERT_EQ(messages->size(), 1);
    // Save As with a .txt name shows one warning that names .DVM, and no file is written.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(".DVM")));
    EXPECT_EQ(lastCaption(), QStringLiteral("Warning"));

    chosenFile = dir.filePath(QStringLiteral("survey.Dvm"));
    // A Dvm name in mixed case is saved without any message.
    trigger(ID_FILE_SAVE);
    EXPECT_TRUE(QFile::exists(chosenFile));
    EXPECT_EQ(messages->size(), 1);

    doc.ReplaceSurvey(orv::Survey());
    const QString txt = dir.filePath(QStringLiteral("notes.txt"));
    QFile::copy(chosenFile, txt);
    chosenFile = txt;
    // A valid survey under a .txt name is refused with a message, and the empty survey stays.
    trigger(ID_FILE_OPEN);
    EXPECT_EQ(messages->size(), 2);
    EXPECT_TRUE(doc.survey().records.empty());

    chosenFile = dir.filePath(QStringLiteral("survey.Dvm"));
    trigger(ID_FILE_OPEN);
    // The same data under the .Dvm name opens with no message at all.
    EXPECT_EQ(messages->size(), 2);
    EXPECT_EQ(doc.survey().records.size(), 3u);
}

TEST_F(FileCommandsTest, UnsavedDataAsksBeforeItIsReplacedOrTheProgramCloses)
{
    const QString other = writeSurvey(QStringLiteral("other.DVM"));
    orv::Survey unsaved = SmallSurvey();
    unsaved.records[0].inc = 77.0f;
    doc.ReplaceSurvey(unsaved);
    // The flag is set by hand, so the frame treats the edited survey as unsaved.
    doc.SetModifiedFlag(true);

    // Cancel: nothing is opened.
    chosenFile = other;
    // Cancel on the save question ends the open before the file dialog is shown.
    auto asked = AnswerNextQuestion(QMessageBox::Cancel);
    trigger(ID_FILE_OPEN);
    EXPECT_TRUE(*asked);
    EXPECT_EQ(fileDialogs, 0);
    EXPECT_EQ(doc.survey().records[0].inc, 77.0f);

    // Closing: asked in words for closing; Cancel keeps the window; Yes saves first.
    QString question;
    asked = AnswerNextQuestion(QMessageBox::Cancel, &question);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(*asked);
    EXPECT_EQ(question, QStringLiteral("The survey data have not been saved.\nSave them before the program closes?"));
    chosenFile = dir.filePath(QStringLiteral("kept.DVM"));
    asked = AnswerNextQuestion(QMessageBox::Yes);
    // Yes saves to chosenFile, and the window closes only after the save succeeds.
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(*asked);
    orv::Survey saved;
    ASSERT_FALSE(orv::LoadSurveyFile(chosenFile.toStdString(), saved).has_value());
    EXPECT_EQ(saved.records[0].inc, 77.0f);
    EXPECT_FALSE(doc.isModified());

    // Saved data is replaced without a question.
    chosenFile = other;
    // The save cleared the modified flag, so no question is asked, and no handler is registered
    // for one.
    trigger(ID_FILE_OPEN);
    EXPECT_EQ(doc.survey().records[0].inc, 3.25f);
}

}  // namespace
}  // namespace orv::app::test
