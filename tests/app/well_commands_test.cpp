// The well path in the desktop program: the parameter file beside the survey, the path
// and check marks following the survey, the CSV export and the shared pictures.

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTableView>

#include <cmath>
#include <fstream>

#include "app_fixture.h"
#include "dialogs/number_field.h"
#include "dialogs/print_set_dlg.h"
#include "dialogs/well_input_dlg.h"
#include "dialogs/well_param_dlg.h"
#include "orv/print/report.h"
#include "orv/survey/survey_file.h"
#include "orv/view/survey_list_model.h"
#include "orv/well/well_plot.h"
#include "orv/well/well_tables.h"
#include "print_commands.h"
#include "status_panes.h"
#include "well_commands.h"
#include "well_path_wnd.h"

namespace orv::app::test {
namespace {

// Five records; records 0, 2 and 4 are stations at MD 100, 200 and 300. Record 2's GT is off.
orv::Survey WellSurvey()
{
    orv::Survey s;
    s.sampleInterval = 10;
    for (int i = 0; i < 5; ++i) {
        orv::SurveyRecord r;
        // Records 0, 2 and 4 are stations, so the well path and QC have three points, at MD 100,
        // 200 and 300.
        r.selected = i % 2 == 0;
        r.md = 100.0f + 50.0f * float(i);
        r.inc = 2.0f * float(i);
        r.magAzi = 40.0f;
        // Only record 2's GT is away from 1.0, so it is the one station QC can fail on GT.
        r.gt = i == 2 ? 1.01f : 1.0f;
        r.mt = 1.0f;
        // A dip of 300 matches the referenceDip of 300 in the first test's parameter file, so
        // there the dip never fails QC.
        r.dip = 300.0f;
        s.records.push_back(r);
    }
    return s;
}

class WellCommandsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // WellCommands is not made by the test but found as a child object of the frame; the test
        // stops here if the frame has none.
        well = frame->findChild<WellCommands*>();
        ASSERT_NE(well, nullptr);
    }

    QString writeSurvey(const QString& name, const orv::Survey& survey = WellSurvey())
    {
        const QString path = dir.filePath(name);
        // SaveSurveyFile returns an error only on failure, so an empty optional means the file was
        // written.
        EXPECT_FALSE(orv::SaveSurveyFile(path.toStdString(), survey).has_value());
        return path;
    }
    static void writeText(const QString& path, const std::string& text)
    {
        // A temporary stream in binary mode writes the text exactly as given and is flushed and
        // closed at the end of the statement.
        std::ofstream(path.toStdString(), std::ios::binary) << text;
    }
    static std::string readText(const QString& path)
    {
        QFile file(path);
        // An unreadable or absent file gives "<missing>", so a comparison with an expected table
        // fails visibly instead of matching an empty text.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
    }
    QString statusText() const { return frame->statusPanes().statusText(); }
    // The mark the survey list shows at a row (its tool tip), empty for an unmarked row.
    QString rowMark(int row) const
    {
        auto* model = frame->view()->listModel();
        return model->data(model->index(row, 3), Qt::ToolTipRole).toString();
    }

    WellCommands* well = nullptr;
};

TEST_F(WellCommandsTest, ParametersBesideTheSurveyAreReadAndWrittenWithIt)
{
    const QString survey = writeSurvey(QStringLiteral("w.DVM"));
    // The parameter file takes the survey's name with ".well.json" in place of ".DVM", and is read
    // when the survey opens.
    writeText(dir.filePath(QStringLiteral("w.well.json")),
              R"({"format":"orv-well-parameters","declination":-20,"vsAzimuth":20,"depthUnit":"ft",)"
              R"("qc":{"referenceField":52326,"referenceDip":300}})");
    ASSERT_TRUE(frame->OpenSurveyFile(survey));

    EXPECT_EQ(frame->wellInputDlg().declination(), -20.0f);
    EXPECT_EQ(well->parameters().depthUnit, orv::well::DepthUnit::Feet);
    ASSERT_EQ(well->path().size(), 3u);
    // The first station's azimuth is its magAzi of 40 plus the declination of -20, that is 20.
    EXPECT_DOUBLE_EQ(well->path()[0].azi, 20.0);
    // Of the stations 0, 2 and 4, only record 2 fails, through its GT of 1.01.
    EXPECT_EQ(well->qcPane()->text(), QStringLiteral("QC: 1 of 3 stations fail"));
    EXPECT_TRUE(rowMark(0).isEmpty());
    EXPECT_TRUE(rowMark(1).isEmpty());  // not a station
    EXPECT_TRUE(rowMark(2).contains(QStringLiteral("GT 1.0100"))) << rowMark(2).toStdString();

    // Saving under another name writes the parameters in use beside the new file.
    frame->wellInputDlg().setDeclination(7.5f);
    const QString copy = dir.filePath(QStringLiteral("copy.DVM"));
    ASSERT_TRUE(frame->SaveSurveyFile(copy));
    orv::well::WellParameters saved;
    // LoadWellParameters gives back nothing on success, so ASSERT_FALSE means copy.well.json was
    // written and read.
    ASSERT_FALSE(orv::well::LoadWellParameters(dir.filePath(QStringLiteral("copy.well.json")).toStdString(), saved));
    EXPECT_EQ(saved.declination, 7.5);
    EXPECT_EQ(saved.vsAzimuth, 20);
    EXPECT_EQ(saved.qc.referenceDip, 300);
}

TEST_F(WellCommandsTest, MissingOrDamagedParametersLeaveDefaultsAndSaySo)
{
    // These parameters are set before opening, so what follows shows which of them the damaged
    // file leaves in place.
    well->setParameters([] {
        orv::well::WellParameters p;
        p.declination = 12;
        p.vsAzimuth = 45;
        return p;
    }());
    const QString survey = writeSurvey(QStringLiteral("d.DVM"));
    // The JSON stops after "declination":, so it cannot be parsed.
    writeText(dir.filePath(QStringLiteral("d.well.json")), R"({"format":"orv-well-parameters","declination":)");
    ASSERT_TRUE(frame->OpenSurveyFile(survey));
    // The survey still opens with all five rows, even though its parameter file is damaged.
    EXPECT_EQ(frame->view()->rowCount(), 5);
    orv::well::WellParameters defaults;
    defaults.declination = 12;  // what Rig Information holds is not lost
    // vsAzimuth goes back to its default of 45, while the declination of 12 from Rig Information
    // stays.
    EXPECT_EQ(well->parameters(), defaults);
    EXPECT_TRUE(statusText().contains(QStringLiteral("d.well.json"))) << statusText().toStdString();
    EXPECT_TRUE(statusText().contains(QStringLiteral("defaults")));

    // With no parameter file at all, the status line also reports that the defaults are in use.
    QFile::remove(dir.filePath(QStringLiteral("d.well.json")));
    ASSERT_TRUE(frame->OpenSurveyFile(survey));
    EXPECT_TRUE(statusText().contains(QStringLiteral("defaults")));
}

TEST_F(WellCommandsTest, PathFollowsTicksAndDeclination)
{
    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("f.DVM"))));
    ASSERT_EQ(well->path().size(), 3u);

    // QTRY_COMPARE keeps polling until its timeout, so the path may follow the ticks a little
    // later rather than at once.
    view().OnSelAll();
    QTRY_COMPARE(well->path().size(), std::size_t(5));
    view().OnSelNone();
    QTRY_VERIFY(well->path().empty());
    EXPECT_FALSE(well->pathNote().isEmpty());
    EXPECT_TRUE(well->qcPane()->text().isEmpty());
    // Reversing an empty selection ticks all five records again.
    view().OnReverseSel();
    QTRY_COMPARE(well->path().size(), std::size_t(5));

    CWellInputDlg& rig = frame->wellInputDlg();
    // A magAzi of 40 with a declination of -50 gives -10, which is normalised to 350.
    rig.declinationEdit()->setText(QStringLiteral("-50"));
    rig.accept();
    QTRY_COMPARE(well->path()[0].azi, 350.0);
}

TEST_F(WellCommandsTest, ParameterDialogTakesOnlyValidValues)
{
    CWellParamDlg& dlg = *well->paramDlg();
    dlg.show();
    const orv::well::WellParameters before = dlg.params();
    // A negative dip tolerance is refused, so accept leaves the dialog open and its parameters
    // unchanged.
    dlg.field(CWellParamDlg::kDipTol)->setText(QStringLiteral("-1"));
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.params(), before);
    // The message boxes the refusal left open are closed so the rest of the test can go on.
    for (QMessageBox* box : dlg.findChildren<QMessageBox*>()) box->close();

    dlg.field(CWellParamDlg::kDipTol)->setText(QStringLiteral("0.5"));
    dlg.field(CWellParamDlg::kRefField)->setText(QStringLiteral("48000"));
    dlg.field(CWellParamDlg::kRefDip)->clear();
    dlg.field(CWellParamDlg::kTieTvd)->setText(QStringLiteral("12.5"));
    // Index 1 of the unit box selects feet.
    dlg.unitBox()->setCurrentIndex(1);
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.params().qc.dipTolerance, 0.5);
    EXPECT_EQ(dlg.params().qc.referenceField, 48000);
    EXPECT_FALSE(dlg.params().qc.referenceDip);
    EXPECT_EQ(dlg.params().tieOn.tvd, 12.5);
    EXPECT_EQ(dlg.params().depthUnit, orv::well::DepthUnit::Feet);
}

TEST_F(WellCommandsTest, ChangedParametersAreChangesToSave)
{
    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("m.DVM"))));
    // A reference as the geomagnetic model gives it, with more digits than a field shows.
    orv::well::WellParameters exact = well->parameters();
    // std::nextafter gives the double just above 48836.25, a value the dialog's text field cannot
    // show exactly.
    exact.qc.referenceField = std::nextafter(48836.25, 1e9);
    well->setParameters(exact);
    ASSERT_FALSE(doc.isModified());
    const std::function<void(CWellParamDlg*)> answers[] = {
        [](CWellParamDlg* d) { d->reject(); },
        [](CWellParamDlg* d) { d->accept(); },  // YES with nothing changed
        [](CWellParamDlg* d) {
            d->field(CWellParamDlg::kTieTvd)->setText(QStringLiteral("12.5"));
            d->accept();
        },
    };
    // Cancelling, or accepting without a change, must not mark the survey modified; only the
    // changed tie-on TVD does.
    const bool modifiedAfter[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        auto seen = HandleNextModal<CWellParamDlg>(answers[i]);
        well->OnWellParam();
        ASSERT_TRUE(*seen) << i;
        EXPECT_EQ(doc.isModified(), modifiedAfter[i]) << i;
    }
    // Accepting the dialog must not write its rounded text back over the exact reference field.
    EXPECT_EQ(well->parameters().qc.referenceField, exact.qc.referenceField);  // never edited
}

TEST_F(WellCommandsTest, CsvExportWritesThePathOrSaysWhyNot)
{
    const QString wrong = dir.filePath(QStringLiteral("path.txt"));
    const QString good = dir.filePath(QStringLiteral("path.CSV"));
    // With no survey opened there are no stations, so the export fails and writes no file.
    EXPECT_FALSE(well->ExportCsv(good));  // no station yet
    EXPECT_FALSE(QFile::exists(good));

    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("e.DVM"))));
    // A name that does not end in .csv is refused with a message naming the extension.
    EXPECT_FALSE(well->ExportCsv(wrong));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(".csv")));
    EXPECT_FALSE(QFile::exists(wrong));

    ASSERT_TRUE(well->ExportCsv(good));
    EXPECT_EQ(readText(good), orv::well::WellPathTable(well->path()));
    // rfind from position 0 is a starts-with test: a CRLF header, then the first station at MD 100
    // with four decimals.
    EXPECT_EQ(readText(good).rfind("MD,INC,AZI,TVD,N,E,VS,DLS,Closure,ClosureAzi\r\n100.0000,", 0), 0u);

    const int shown = messages->size();
    // A folder that does not exist fails the export and shows exactly one message.
    EXPECT_FALSE(well->ExportCsv(dir.filePath(QStringLiteral("no/such/folder/p.csv"))));
    EXPECT_EQ(messages->size(), shown + 1);
}

TEST_F(WellCommandsTest, CsvFileChosenWithoutExtensionGetsIt)
{
    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("x.DVM"))));
    const QString typed = dir.filePath(QStringLiteral("plan"));
    // The name is typed without an extension, and the command adds ".csv".
    auto seen = HandleNextModal<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(typed);
        static_cast<QDialog*>(d)->accept();  // as the Save button does
    });
    well->OnExportCsv();
    ASSERT_TRUE(*seen);
    EXPECT_EQ(readText(typed + QStringLiteral(".csv")), orv::well::WellPathTable(well->path()));
    // Nothing is written under the bare name.
    EXPECT_FALSE(QFile::exists(typed));
}

TEST_F(WellCommandsTest, ReportEndsWithTheWellPathOnlyWhenAsked)
{
    // A print job as the menu starts it, "Printing Method" answered with YES.
    auto pages = [this] {
        const auto seen = HandleNextModal<CPrintSetDlg>([](CPrintSetDlg* dialog) { dialog->accept(); });
        const auto report = frame->printCommands().OnPreparePrinting();
        EXPECT_TRUE(*seen);
        // -1 stands for a print job that produced no report.
        return report ? report->pageCount() : -1;
    };
    EXPECT_EQ(pages(), 1);

    // The well pages are asked for before any survey is open, so no station exists yet.
    well->reportPagesAction()->setChecked(true);
    const int shown = messages->size();
    EXPECT_EQ(pages(), 1);  // asked for, but no station: the operator is told what is missing
    EXPECT_EQ(messages->size(), shown + 1);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("no well path"))) << lastMessage().toStdString();

    ASSERT_TRUE(frame->OpenSurveyFile(writeSurvey(QStringLiteral("r.DVM"))));
    EXPECT_EQ(pages(), 1 + 2);  // the station table and the pictures
    well->reportPagesAction()->setChecked(false);
    // Unchecking the action drops the well pages again, even with stations present.
    EXPECT_EQ(pages(), 1);
}

TEST(WellPlot, FailedStationsAreDrawnRedOnAnyDevice)
{
    orv::well::WellParameters params;
    std::vector<orv::well::PathPoint> path;
    ASSERT_FALSE(orv::well::ComputeWellPath({{0, 100, 10, 30}, {1, 200, 20, 40}, {2, 300, 30, 50}}, params, path));
    // Draws the plan view in the left half and the section view in the right half, then counts
    // strongly red pixels for the failed-station marks and bluish pixels as proof that a path was
    // drawn.
    auto redPixels = [&](const std::vector<bool>& failing, int dpi) {
        QImage image(600, 500, QImage::Format_RGB32);
        // The dpi is turned into dots per metre (96 / 0.0254 is about 3779), so the drawing scales
        // as it would on that device.
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
        image.fill(Qt::gray);
        QPainter painter(&image);
        orv::well::WellPlotData data;
        data.path = path;
        data.failing = failing;
        for (auto kind : {orv::well::WellPlotKind::Plan, orv::well::WellPlotKind::Section})
            orv::well::DrawWellPlot(painter, QRectF(kind == orv::well::WellPlotKind::Plan ? 0 : 300, 0, 300, 500), kind,
                                    data);
        painter.end();
        int red = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
                blue += c.blue() > 120 && c.red() < 60;
            }
        EXPECT_GT(blue, 50) << "no path drawn at " << dpi << " dpi";
        return red;
    };
    EXPECT_EQ(redPixels({false, false, false}, 96), 0);
    EXPECT_GT(redPixels({false, true, false}, 96), 20);
    // At 300 dpi the failed station must still show in red, not only at screen resolution.
    EXPECT_GT(redPixels({false, true, false}, 300), 20);

    QImage empty(200, 200, QImage::Format_RGB32);
    QPainter painter(&empty);
    // An empty plot and a 5 by 5 rectangle are only drawn, to show that such input still returns.
    orv::well::DrawWellPlot(painter, QRectF(0, 0, 200, 200), orv::well::WellPlotKind::Section, {});
    orv::well::DrawWellPlot(painter, QRectF(0, 0, 5, 5), orv::well::WellPlotKind::Plan, {});
    // The expected values fit a step of 1, 2 or 5 times a power of ten at or above the range
    // divided by the count: 930 / 6 = 155 gives 200, and 0.07 / 6 ≈ 0.0117 gives 0.02.
    EXPECT_EQ(orv::well::NiceStep(930, 6), 200);
    EXPECT_EQ(orv::well::NiceStep(0.07, 6), 0.02);
}

}  // namespace
}  // namespace orv::app::test
