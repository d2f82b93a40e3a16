// "Geomagnetic Reference" from the DATA menu: Compute, the refusals shown in the
// dialog, the place and date taken from the well parameters, and Use filling the
// declination of Rig Information, the check references and the place and date.

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "app_fixture.h"
#include "dialogs/geomag_dlg.h"
#include "dialogs/well_input_dlg.h"
#include "geomag_commands.h"
#include "well_commands.h"

namespace orv::app::test {
namespace {

// Tests the Geomagnetic Reference command from the DATA menu: how the dialog refuses bad input, a
// computation at a known point, Use writing the result into Rig Information and the well
// parameters, and Cancel leaving them as they were. Commands finds the frame's single
// GeomagCommands child, and Enter types a place and date into the dialog, as an operator would.
// Each dialog session runs inside a HandleNextModal handler, which the test registers before it
// calls OnGeomagReference.
GeomagCommands& Commands(CMainFrame& frame)
{
    // The result is dereferenced without a check, so the frame must own a GeomagCommands child.
    return *frame.findChild<GeomagCommands*>();
}

void Enter(CGeomagDlg* d, const QString& lat, const QString& lon, const QString& heightM, QDate date)
{
    d->latitudeEdit()->setText(lat);
    d->longitudeEdit()->setText(lon);
    d->heightEdit()->setText(heightM);
    d->dateEdit()->setDate(date);
}

TEST_F(FrameTest, GeomagReferenceIsInTheDataMenuAndStartsAtToday)
{
    QAction* data = nullptr;
    // Only the top-level menu entry titled DATA is kept.
    for (QAction* entry : frame->menuBar()->actions())
        if (entry->text() == QStringLiteral("DATA")) data = entry;
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->menu()->actions().contains(Commands(*frame).action()));
    EXPECT_EQ(Commands(*frame).dialog().dateEdit()->date(), QDate::currentDate());
}

TEST_F(FrameTest, GeomagComputeShowsTheFieldAndUseFillsTheDeclination)
{
    frame->wellInputDlg().setDeclination(7.5f);
    bool useOfferedAfterEdit = true, refusedLatitude = false, refusedNumber = false, refusedDate = false;
    QString shown;
    auto seen = HandleNextModal<CGeomagDlg>([&](CGeomagDlg* d) {
        Enter(d, QStringLiteral("95"), QStringLiteral("0"), QStringLiteral("0"), QDate(2025, 1, 1));
        d->computeButton()->click();
        // A latitude of 95 is refused with the -90 to 90 range shown, and Use stays disabled.
        refusedLatitude =
            d->resultLabel()->text().contains(QStringLiteral("-90 to 90")) && !d->useButton()->isEnabled();
        // The second character is the letter O, so the text does not read as a number.
        d->latitudeEdit()->setText(QStringLiteral("8O"));
        d->computeButton()->click();
        refusedNumber = d->resultLabel()->text().contains(QStringLiteral("not a number")) && !d->result();
        Enter(d, QStringLiteral("80"), QStringLiteral("0"), QStringLiteral("0"), QDate(2031, 1, 1));
        d->computeButton()->click();
        // The year 2031 lies outside the 2025.0 to 2030.0 range, so nothing is computed.
        refusedDate = d->resultLabel()->text().contains(QStringLiteral("2025.0 to 2030.0")) && !d->result();

        // NOAA's test point: 80 N 0 E at 2025.0, D 1.28, I 83.21.
        d->dateEdit()->setDate(QDate(2025, 1, 1));
        d->computeButton()->click();
        shown = d->resultLabel()->text();
        // A changed field takes the values back until they are computed again.
        d->heightEdit()->setText(QStringLiteral("10"));
        // Editing the height drops the computed result and disables Use until Compute runs again.
        useOfferedAfterEdit = d->useButton()->isEnabled() || d->result().has_value();
        d->heightEdit()->setText(QStringLiteral("0"));
        d->computeButton()->click();
        d->useButton()->click();
    });
    ASSERT_FALSE(doc.isModified());
    Commands(*frame).OnGeomagReference();
    ASSERT_TRUE(*seen);
    // The file was unmodified before, so the change must come from Use.
    EXPECT_TRUE(doc.isModified());  // what Use filled in is saved with the survey
    EXPECT_TRUE(refusedLatitude);
    EXPECT_TRUE(refusedNumber);
    EXPECT_TRUE(refusedDate);
    EXPECT_FALSE(useOfferedAfterEdit);
    EXPECT_TRUE(shown.contains(QStringLiteral("Declination: 1.28° E\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Dip: 83.21°"))) << shown.toStdString();
    EXPECT_NEAR(frame->wellInputDlg().declination(), 1.2815, 1e-4);
    const orv::well::WellParameters params = frame->findChild<WellCommands*>()->parameters();
    EXPECT_NEAR(params.declination, 1.2815, 1e-4);
    ASSERT_TRUE(params.qc.referenceField && params.qc.referenceDip);
    // Use also stores the total field and the dip as the check references.
    EXPECT_NEAR(*params.qc.referenceField, 55178.5, 0.05);
    EXPECT_NEAR(*params.qc.referenceDip, 83.21, 0.005);
    // The place and date entered in the dialog become the well's location and survey date.
    EXPECT_EQ(params.location, (orv::well::WellLocation{80, 0, 0}));
    EXPECT_EQ(params.date, (orv::well::SurveyDate{2025, 1, 1}));

    // The dialog opens at the place and date of the well parameters; Cancel changes nothing.
    orv::well::WellParameters kept = params;
    kept.location = orv::well::WellLocation{-33.9, 18.4, 1500};
    kept.date = orv::well::SurveyDate{2027, 6, 30};
    kept.declination = 7.5;
    frame->findChild<WellCommands*>()->setParameters(kept);
    QString place;
    QDate date;
    // The dialog reads its fields from the stored well parameters; computing and then rejecting
    // must leave the declination and the parameters untouched.
    seen = HandleNextModal<CGeomagDlg>([&](CGeomagDlg* d) {
        place = d->latitudeEdit()->text() + u' ' + d->longitudeEdit()->text() + u' ' + d->heightEdit()->text();
        date = d->dateEdit()->date();
        d->computeButton()->click();
        d->reject();
    });
    Commands(*frame).OnGeomagReference();
    ASSERT_TRUE(*seen);
    EXPECT_EQ(place, QStringLiteral("-33.9 18.4 1500"));
    EXPECT_EQ(date, QDate(2027, 6, 30));
    EXPECT_EQ(frame->wellInputDlg().declination(), 7.5f);
    EXPECT_EQ(frame->findChild<WellCommands*>()->parameters(), kept);
}

}  // namespace
}  // namespace orv::app::test
